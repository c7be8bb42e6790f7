// The program entry of both imagers; the build option IMAGER_HYT of the
// library it links makes it the second one.
#include "imager/driver.h"

int main(int argc, char** argv) { ImagerMain(argc - 1, argv + 1); }
