// pelmora-cli: the command-line tools.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::fprintf(stderr, "usage: pelmora-cli COMMAND ...\n");
    return argc > 1 ? 1 : 0;
}
