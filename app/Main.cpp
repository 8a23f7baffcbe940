// Process entry of Vellix.
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    fprintf(stderr, "Vellix: the window is not built yet; starting and exiting cleanly.\n");
    return 0;
}
