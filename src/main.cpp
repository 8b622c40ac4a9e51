#include <cstdio>

int main() {
  std::fputs("quorvane: not built yet\n", stderr);
  return 2;
}
