/*
 * Defines the storage for the run-wide screen image, file name and event code.
 */
#include "app/program_state.h"

std::uint8_t* ScreenBuffer = nullptr;
std::string CurrentFileName;
int CurrentEventCode = 0;
