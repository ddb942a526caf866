// The function that runs each batch command over the inputs of a request.
// Each reports a file that fails on its own line and goes on with the next;
// each writes through `outputs`, whole or not at all. True when every file
// succeeded.
#pragma once

#include "cli/request.h"

class OutputFiles;

bool runInfo(const Request& request, OutputFiles& outputs);
bool runOptimize(const Request& request, OutputFiles& outputs);
bool runInvert(const Request& request, OutputFiles& outputs);
bool runFlip(const Request& request, OutputFiles& outputs);
bool runSplit(const Request& request, OutputFiles& outputs);
bool runJoin(const Request& request, OutputFiles& outputs);
bool runPng(const Request& request, OutputFiles& outputs);
bool runExtract(const Request& request, OutputFiles& outputs);
bool runFromPng(const Request& request, OutputFiles& outputs);
bool runConvert(const Request& request, OutputFiles& outputs);
bool runPack(const Request& request, OutputFiles& outputs);
bool runUnpack(const Request& request, OutputFiles& outputs);
