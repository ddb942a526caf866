// The window program's state for the whole run. Only the window program
// (src/app/) uses these; everything below it works on values.
#pragma once

#include <cstdint>
#include <string>

// The screen image: 6912 bytes, the bitmap, then the attributes. Allocated,
// zero-filled, at start-up and freed at the end; null outside the run.
// Changed in place by a load, a click, Invert and Optimize, each followed by
// one redraw of the panes.
extern std::uint8_t* ScreenBuffer;

// The path of the screen file last loaded: empty until the first successful
// load, and changed only by a successful load. The saves write to it, and
// the title read-out shows it.
extern std::string CurrentFileName;

// The code of the event being served; Quit sets it to CloseWindowEvent.
extern int CurrentEventCode;
