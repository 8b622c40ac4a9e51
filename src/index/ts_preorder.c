/*
 * Walks a tree-sitter tree's subtrees in pre-order with its own stack of frames, one per subtree
 * whose children are under way, and yields only visible nodes as TSNodes. Each frame tracks the
 * position of its next child and an index into the parent's alias sequence that skips extra
 * children. A node's depth is the number of visible frames on the stack. A hidden subtree with
 * visible descendants pushes an invisible frame, so its children come out at the hidden node's own
 * depth. The first call yields the root; later calls pop finished frames and step to the next
 * child.
 */
#include "ts_preorder.h"

#include "./alloc.h"
#include "./array.h"
#include "./language.h"
#include "./length.h"
#include "./subtree.h"
#include "./tree.h"

/* A subtree whose children are being visited. */
typedef struct {
  const Subtree *parent;
  const TSSymbol *alias_sequence;
  Length position; /* of the next child */
  uint32_t child_index;
  /* Counts non-extra children only, the way the alias sequence is indexed. */
  uint32_t structural_child_index;
  bool visible; /* the parent is a visible node, so it counts in the depth */
} Frame;

struct QuorvanePreorder {
  const TSTree *tree;
  const uint32_t *leaf_filter;
  uint32_t filter_size;
  Array(Frame) stack;
  /* The number of visible frames on the stack, which becomes the depth of the next child yielded. */
  uint32_t visible_frames;
  bool started;
};

QuorvanePreorder *quorvane_preorder_new(const TSTree *tree, const uint32_t *leaf_filter,
                                        uint32_t filter_size) {
  QuorvanePreorder *self = ts_calloc(1, sizeof(QuorvanePreorder));
  self->tree = tree;
  self->leaf_filter = leaf_filter;
  self->filter_size = filter_size;
  array_init(&self->stack);
  return self;
}

void quorvane_preorder_delete(QuorvanePreorder *self) {
  if (!self) return;
  array_delete(&self->stack);
  ts_free(self);
}

/* Hidden subtrees without visible descendants are passed over whole, as the
 * cursor does. */
static bool has_visible_children(Subtree subtree) {
  return ts_subtree_child_count(subtree) > 0 && ts_subtree_visible_child_count(subtree) > 0;
}

static bool filtered_out(const QuorvanePreorder *self, Subtree leaf, TSSymbol alias) {
  if (!self->leaf_filter) return false;
  TSSymbol symbol = alias ? alias : ts_subtree_symbol(leaf);
  symbol = ts_language_public_symbol(self->tree->language, symbol);
  /* Symbols at or past filter_size count as filtered out. The alias, when there is one, replaces
     the subtree's symbol and is mapped to its public symbol first, so the filter is indexed as
     ts_node_symbol would give it. */
  return symbol >= self->filter_size || !self->leaf_filter[symbol];
}

static void push_frame(QuorvanePreorder *self, const Subtree *parent, Length position,
                       bool visible) {
  Frame frame = {
      .parent = parent,
      .alias_sequence = ts_language_alias_sequence(self->tree->language, parent->ptr->production_id),
      .position = position,
      .child_index = 0,
      .structural_child_index = 0,
      .visible = visible,
  };
  array_push(&self->stack, frame);
  if (visible) self->visible_frames++;
}

static bool start(QuorvanePreorder *self, TSNode *node, uint32_t *depth) {
  self->started = true;
  *node = ts_tree_root_node(self->tree);
  *depth = 0;
  const Subtree *root = &self->tree->root;
  /* A root without visible children gets no frame, so the next call finds the stack empty and the
     walk ends after the root alone. */
  if (has_visible_children(*root)) push_frame(self, root, ts_subtree_padding(*root), true);
  return true;
}

bool quorvane_preorder_next(QuorvanePreorder *self, TSNode *node, uint32_t *depth) {
  if (!self->started) return start(self, node, depth);
  while (self->stack.size > 0) {
    Frame *frame = array_back(&self->stack);
    uint32_t count = frame->parent->ptr->child_count;
    /* Once all children are done, the frame is popped, and the visible count drops if the frame
       was visible. */
    if (frame->child_index == count) {
      if (frame->visible) self->visible_frames--;
      self->stack.size--;
      continue;
    }

    const Subtree *children = ts_subtree_children(*frame->parent);
    const Subtree *child = &children[frame->child_index];
    Length position = frame->position;
    TSSymbol alias = 0;
    /* Extra children take no slot in the alias sequence, so only non-extra ones read an alias and
       advance structural_child_index. */
    if (!ts_subtree_extra(*child)) {
      if (frame->alias_sequence) alias = frame->alias_sequence[frame->structural_child_index];
      frame->structural_child_index++;
    }
    bool visible = ts_subtree_visible(*child) || alias != 0;

    frame->child_index++;
    /* Moves the position past this child's size and then past the next sibling's padding. For
       example, a child at byte 10 of size 5, followed by a sibling with padding 1, leaves the next
       position at 16. */
    frame->position = length_add(position, ts_subtree_size(*child));
    if (frame->child_index < count) {
      frame->position = length_add(frame->position, ts_subtree_padding(children[frame->child_index]));
    }

    /* This is read before push_frame, which would count this child's own frame. A child of the
       root, under only the root's visible frame, gets depth 1. */
    uint32_t child_depth = self->visible_frames;
    /* A subtree with visible children is always entered, even when it is hidden itself, and the
       filter never applies to it; only leaves are filtered. */
    if (has_visible_children(*child)) {
      push_frame(self, child, position, visible);
    } else if (visible && filtered_out(self, *child, alias)) {
      continue;
    }
    /* A hidden child is not returned. The loop goes either into the frame just pushed for it or on
       to its next sibling. */
    if (visible) {
      *node = ts_node_new(self->tree, child, position, alias);
      *depth = child_depth;
      return true;
    }
  }
  return false;
}
