#include <cstdio>

int main()
{
    std::puts("KorvanZeb Viewer 3.10.0: the main window is not built yet.");
    return 0;
}
