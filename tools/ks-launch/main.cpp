// ks-launch: the front of every installation file. For now it only tells the
// user that the package behind it needs the installer to run.
#include <cstdio>

int main() {
    std::fputs("This installation file needs the installer to unpack it.\n", stderr);
    return 1;
}
