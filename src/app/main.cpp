// The desktop program: everything happens in CPelmoraApp.
#include "ui/PelmoraApp.h"

int main(int argc, char** argv) {
    return CPelmoraApp::Run(argc, argv);
}
