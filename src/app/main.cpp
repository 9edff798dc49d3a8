#include "app/Program.h"

int main(int argc, char** argv) {
    return quindarMain(argc, argv);
}
