// ovhost: runs LISP scripts, or an interactive prompt, with the default modules loaded.
#include <cstdio>

int main() {
  std::fputs("ovhost: the host program is not built yet\n", stderr);
  return 1;
}
