#pragma once
// The text-mode kit, all in one include. Every component draws on a console::Console (the
// terminal or the headless one of the tests) and waits for input through it, so the idle
// hook set with Console::setIdleHook runs while any of them waits.
//
//   Fast writes, centred writes, clearing   console::Screen (console.screen())
//   Cursor show and hide                    Screen::setCursorVisible, Screen::setCursor,
//                                           cursor_shown.hpp: CursorShown
//   Console output (std::cout)              console.output(), console::CoutOnScreen
//   Key wait, type-ahead flush              Console::waitKey, Console::flushTypeAhead
//   Boxes, border styles 0..4               box.hpp: drawFrame, drawBox, growBox
//   Pull-down menu                          pulldown_menu.hpp: PulldownMenu, MenuPosition
//   Bounce-bar menu                         bounce_menu.hpp: BounceMenu, bounceMenu
//   List picker                             list_picker.hpp: ListPicker, pickFromList
//   Directory and file picker               file_picker.hpp: FilePicker, pickFile
//   Input form                              input_form.hpp: InputForm, FormField
//   Yes/no, line and number input           prompts.hpp: askYesNo, readLine, readNumber
//   Date and time texts                     datetime.hpp: dateText, timeText
//
// Each component takes a style struct whose defaults are the kit's; a program sets its
// own once (a ReadStyle for all its questions, say) and passes it on.
//
// The menus and pickers are state with a `draw(screen)` and a `handle(key or click)` that
// returns what the component ended with (nothing while it goes on); the blocking call
// (bounceMenu, pickFromList, pickFile, PulldownMenu::run) is a loop over the two, and a
// program with an event loop of its own drives the state directly.

#include "platform/console/console.hpp"
#include "platform/kit/bounce_menu.hpp"
#include "platform/kit/box.hpp"
#include "platform/kit/cursor_shown.hpp"
#include "platform/kit/datetime.hpp"
#include "platform/kit/file_picker.hpp"
#include "platform/kit/input_form.hpp"
#include "platform/kit/list_picker.hpp"
#include "platform/kit/prompts.hpp"
#include "platform/kit/pulldown_menu.hpp"
