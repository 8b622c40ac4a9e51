// A short source text in each language of the language table that has a
// grammar: real code, free of syntax errors, with a little of each kind of
// construct its grammar knows (comments, nesting, strings, the odd corner).
// The tests that go over the table take each language's text from here, so a
// new language needs a sample here and no edit of those tests.
#pragma once

#include <string_view>

namespace quorvane::testing {

struct LanguageSample {
  std::string_view language;   // the row's name in the language table
  std::string_view root_kind;  // the kind of its syntax tree's root
  std::string_view text;
};

inline constexpr LanguageSample kLanguageSamples[] = {
    {"rust", "source_file",
     "// lead\nmod a {\n    /// doc\n    pub struct S { x: i32, y: Vec<u8> }\n"
     "    impl S { fn get(&self) -> i32 { self.x /* c */ + 1 } }\n}\n"
     "macro_rules! m { ($x:expr) => { $x }; }\nfn main() { let v = [1, 2, 3]; m!(v); }\n"},
    {"python", "module",
     "import os\n\n@dec\nclass A(B):\n    \"\"\"doc\"\"\"\n    def f(self, *a, **k):\n"
     "        return [x for x in a if x]  # note\n\nx = {'k': lambda y: y}\n"},
    {"c++", "translation_unit",
     "#include <x>\nnamespace n {\ntemplate <class T> struct W { T& get(); int a[3]; };\n"
     "int& W<int>::get() { return a[0]; }  // c\n}\n"
     "int main() { auto l = [](int x) { return x; }; }\n"},
    {"javascript", "program",
     "// c\nexport const f = async (a, {b, c}) => { return `t${a}` + b?.c; };\n"
     "class K extends L { #p = 1; static m() { return <div a=\"1\">x</div>; } }\n"},
    {"typescript", "program",
     "interface I { a: string; b?(x: number): void }\n"
     "export abstract class C<T> implements I { a = ''; b() {} }\n"
     "type U = { [k in keyof I]: I[k] };\nenum E { A = 1, B }\n"},
    {"tsx", "program",
     "const x = <T,>(a: T) => <div>{a}</div>;\n"
     "function f(): JSX.Element { return <></>; }\n"},
    {"bash", "program",
     "#!/bin/sh\nf() {\n  local x=\"$1\" # c\n  case $x in a) echo \"${x%%.*}\";; esac\n}\n"
     "cat <<EOF\nbody $x\nEOF\nfor i in 1 2; do f \"$i\"; done\n"},
    {"powershell", "program",
     "function Get-X {\n  param([string]$a)\n  # c\n  if ($a -eq 1) { Write-Host \"a $a\" }\n}\n"
     "class K { [int]$p; K() { $this.p = 1 } }\n"},
    {"yaml", "stream",
     "# c\na: 1\nb:\n  - x\n  - {y: 2, z: [3, 4]}\nc: |\n  text\n---\nd: &r e\nf: *r\n"},
    {"cmake", "source_file",
     "# c\nfunction(f a)\n  message(\"x ${a}\")\nendfunction()\n"
     "if(WIN32)\n  set(v 1)\nendif()\n"},
};

inline const LanguageSample* sample_of(std::string_view language) {
  for (const LanguageSample& sample : kLanguageSamples) {
    if (sample.language == language) return &sample;
  }
  return nullptr;
}

}  // namespace quorvane::testing
