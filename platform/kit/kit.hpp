#pragma once
// The text-mode kit, all in one include. Every component draws on a console::Console (the
// terminal or the headless one of the tests) and waits for input through it, so the idle
// hook set with Console::setIdleHook runs while any of them waits.
//
//   Fast writes, centred writes, clearing   console::Screen (console.screen())
//   Cursor show and hide                    Screen::setCursorVisible, Screen::setCursor
//   Console output (std::cout)              console.output(), console::CoutOnScreen
//   Key wait, type-ahead flush              Console::waitKey, Console::flushTypeAhead
//   Boxes, border styles 0..4               box.hpp: drawFrame, drawBox, growBox
//   Pull-down menu                          pulldown_menu.hpp: PulldownMenu, MenuPosition
//   Bounce-bar menu                         bounce_menu.hpp: bounceMenu
//   List picker                             list_picker.hpp: pickFromList
//   Directory and file picker               file_picker.hpp: pickFile
//   Input form                              input_form.hpp: InputForm, FormField
//   Yes/no, line and number input           prompts.hpp: askYesNo, readLine, readNumber
//   Date and time texts                     datetime.hpp: dateText, timeText
//
// Each component takes a style struct whose defaults are the kit's; a program sets its
// own once (a ReadStyle for all its questions, say) and passes it on.

#include "platform/console/console.hpp"
#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/box.hpp"
#include "platform/kit/datetime.hpp"
#include "platform/kit/file_picker.hpp"
#include "platform/kit/input_form.hpp"
#include "platform/kit/list_picker.hpp"
#include "platform/kit/prompts.hpp"
#include "platform/kit/pulldown_menu.hpp"
