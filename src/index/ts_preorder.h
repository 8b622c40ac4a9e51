/* Pre-order over the visible nodes of a tree-sitter tree, each with its depth.
 *
 * It visits the same nodes, in the same order and with the same positions and
 * aliases, as a TSTreeCursor stepping first child / next sibling / parent, but
 * keeps its own stack of the runtime's subtrees: the cursor re-enters every
 * hidden repetition node above a node for each sibling step, which cost more
 * than the rest of the item walk. It reads the runtime's internal structures,
 * so it is built with the headers of the patched runtime the program links,
 * only against the runtime version it was written for (the build refuses
 * another: src/index/CMakeLists.txt), and checked against the cursor by the
 * tests. */
#ifndef QUORVANE_TS_PREORDER_H_
#define QUORVANE_TS_PREORDER_H_

#include <stdbool.h>
#include <stdint.h>
#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuorvanePreorder QuorvanePreorder;

/* The walk starts at the tree's root node, which has depth 0. The tree must
 * outlive the walk.
 *
 * Leaves (visible nodes without visible children, mostly punctuation and
 * names) are most of a tree. With `leaf_filter` set, a leaf is visited only
 * when `leaf_filter[symbol]` is non-zero for its symbol as ts_node_symbol gives
 * it (symbols from `filter_size` on count as zero); null visits every leaf.
 * The filter must outlive the walk. */
QuorvanePreorder *quorvane_preorder_new(const TSTree *tree, const uint32_t *leaf_filter,
                                        uint32_t filter_size);
void quorvane_preorder_delete(QuorvanePreorder *self);

/* The next visible node and the number of its visible ancestors; false when
 * every node has been visited. */
bool quorvane_preorder_next(QuorvanePreorder *self, TSNode *node, uint32_t *depth);

#ifdef __cplusplus
}
#endif

#endif
