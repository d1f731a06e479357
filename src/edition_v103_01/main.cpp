// Edition V1.03-01: the service tool with status, programming and
// special-programming tabs, device search and firmware upgrade.
#include "edition_v103_01/edition_v103_01.h"
#include "window/program.h"

int main(int argc, char** argv) { return tavir::RunProgram(argc, argv, tavir::editionV10301); }
