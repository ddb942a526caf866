// Canvas, checkbox and file-drop gadgets inside the window opened last.
//
// Gadgets are known by small numbers chosen by the caller. Positions are in
// the window's client coordinates below the menu bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/changed_areas.h"
#include "platform/drawing.h"

// Canvas flags.
constexpr int CanvasBorder = 1;       // sunken 2-pixel edge; drawable area 4 pixels smaller
constexpr int CanvasClipPointer = 2;  // pointer confined while a button pressed on it is held

// Canvas event types, as eventType() gives them for a canvas GadgetEvent: the
// first movement after the pointer came onto the canvas, the later ones, the
// pointer leaving it, and a press of the left button (the second press of a
// double click included).
constexpr int MouseEnter = 0x10001;
constexpr int MouseLeave = 0x10002;
constexpr int MouseMove = 0x10003;
constexpr int LeftButtonDown = 0x10004;

// Canvas attributes for gadgetAttribute(). Other numbers name nothing and give 0.
constexpr int CanvasImageAttribute = 1;  // the picture's drawing target
constexpr int PointerX = 2;
constexpr int PointerY = 3;

// Drop formats and actions.
constexpr int DropFormatFiles = 15;
constexpr int DropActionCopy = 1;

// A canvas keeps a persistent picture of its drawable size, white at first,
// and shows it on every repaint. Nonzero on success.
int createCanvas(int gadget, int x, int y, int width, int height, int flags);

// The drawing target of a canvas's picture; 0 if the gadget is not a canvas
// or its picture could not be made.
DrawingTarget canvasOutput(int gadget);

// Shows the given areas of a canvas's picture: for code that writes the
// picture itself (pictureSpan() in pictures.h) instead of through a drawing.
// The window system repaints them when the event wait next runs. Does
// nothing for a gadget that is not a canvas.
void showCanvasAreas(int gadget, const std::vector<PictureArea>& areas);

// A native check box with its label, unchecked at first. Nonzero on success.
int createCheckBox(int gadget, int x, int y, int width, int height, const std::string& label);

// Checked 1, unchecked 0; 0 for a gadget without a state.
int gadgetState(int gadget);

// The attribute's value; the pointer attributes only for the current event's
// own canvas, 0 whenever an attribute does not apply.
std::int32_t gadgetAttribute(int gadget, int attribute);

// Lets files be dropped on the gadget with the given actions (0 removes the format).
void acceptDropOnGadget(int gadget, int format, int actions);

// The dropped files of the current event, full paths joined by "\n"; "" outside a drop.
std::string droppedFiles();
