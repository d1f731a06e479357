// Edition V1.03: the service tool with status, programming and calibration
// pages, device search and error counters while polling.
#include "edition_v103/edition_v103.h"
#include "window/program.h"

int main(int argc, char** argv) { return tavir::RunProgram(argc, argv, tavir::editionV103); }
