/*
 * Checks the C++ item rules. Functions, classes and namespaces are scoped items whose names prefix
 * the items nested in them, joined with "::". Declarations outside function bodies are value
 * declarations, most labelled by their first line, and comments are trivia.
 */
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

TEST(CppRules, ItemsTriviaAndFirstCodeLine) {
  // An out-of-class definition keeps its qualified declarator under the namespace, giving
  // ui::Widget::draw. The template line starts a class template's span. Unnamed blocks such as
  // "namespace {" and extern "C" are labelled by their first line, while "struct Fwd;" and "enum
  // Fwd : int;" yield no item. A lambda body counts as a function body, so y is no item, though
  // the whole binding line is one.
  const IndexCase cases[] = {
      {"a class template starts on its template line",
       "template <typename T>\nclass Box {\n  T get() { return t; }\n  T t;\n};\n",
       {"Box L1-5 type, module, or block scoped", "Box::get L3-3 function scoped"}},
      {"an out-of-class method in a namespace keeps its qualified declarator",
       "namespace ui {\nvoid Widget::draw() {}\n}\n",
       {"ui L1-3 type, module, or block scoped", "ui::Widget::draw L2-2 function scoped"}},
      {"functions returning references or pointers are named",
       "int& get() { return x; }\nWidget& Widget::operator=(const Widget&) { return *this; }\n"
       "const char* name() { return n; }\nint&& take() { return 1; }\n",
       {"get L1-1 function scoped", "Widget::operator= L2-2 function scoped",
        "name L3-3 function scoped", "take L4-4 function scoped"}},
      {"destructors and templates",
       "Widget::~Widget() {}\ntemplate <class T>\nT id(T t) { return t; }\n",
       {"Widget::~Widget L1-1 function scoped", "id L2-3 function scoped"}},
      {"a struct that is only named yields nothing; an anonymous namespace is labelled",
       "struct Fwd;\nnamespace {\nint hidden = 1;\n}\n",
       {"namespace { L2-4 type, module, or block",
        "int hidden = 1; L3-3 value declaration"}},
      {"declarations count outside function bodies only",
       "int g = 0;\nvoid f() {\n  int local = 1;\n  typedef int T;\n}\ntypedef unsigned U;\n",
       {"int g = 0; L1-1 value declaration", "f L2-5 function scoped",
        "typedef unsigned U; L6-6 value declaration"}},
      {"a declaration anywhere below a function or lambda body yields nothing",
       "void f() {\n  if (x) { for (;;) { int deep; } }\n}\nauto l = [] { int y; };\n"
       "extern \"C\" {\nint c;\n}\n",
       {"f L1-3 function scoped", "auto l = [] { int y; }; L4-4 value declaration",
        "extern \"C\" { L5-7 type, module, or block", "int c; L6-6 value declaration"}},
      {"enums with a body, aliases and macros",
       "enum class Color { Red };\nenum Fwd : int;\nusing Id = int;\n#define MAX 3\n#define SQ(x) ((x) * (x))\n",
       // A preprocessor definition takes in its line break, so it ends on the next row.
       {"Color L1-1 type, module, or block", "Id L3-3 value declaration",
        "MAX L4-5 value declaration", "SQ L5-6 value declaration"}},
      {"linkage specifications are blocks",
       "extern \"C\" {\nvoid c_api(void);\n}\n",
       {"extern \"C\" { L1-3 type, module, or block", "void c_api(void); L2-2 value declaration"}},
      {"comments are trivia",
       "// header\n/* block\n */\nint x;\n",
       {"int x; L4-4 value declaration"},
       {1, 2, 3},
       4},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Cpp, c);
}

}  // namespace
}  // namespace quorvane::testing
