// redtile: the game's entry point. Everything lives in the library; this only hands over
// the command line.
#include "app/App.h"

int main(int argc, char** argv) {
    return app::Main(argc, argv);
}
