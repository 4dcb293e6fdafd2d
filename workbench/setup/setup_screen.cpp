/*
 * Draws the fixed parts of the setup form and describes its twelve fields to the input form. The
 * fields are tied by reference to the strings of one settings record, so typed values go straight
 * into that record, which must outlive the form. Fields are linked by number, counted from 1 in
 * the order they are added. Drawing clears the screen first, so it has to come before the fields
 * are shown.
 */
#include "workbench/setup/setup_screen.hpp"

#include "platform/kit/box.hpp"

namespace workbench::setup {

namespace {

using console::Colors;

// Used for the first clearing and again for the help row, so that row looks the same before and
// after a help line.
constexpr Colors kClearColors{formats::WHITE, formats::BLACK};
constexpr Colors kLabelColors{formats::LIGHTGRAY, formats::BLACK};
constexpr Colors kLevelKeysColors{formats::LIGHTGRAY, formats::RED};
constexpr int kDoubleLine = 2;

struct Label {
    int col, row;
    std::string_view text;
};

// Leading blanks line the labels up at their right ends. Those at column 13 are 27 wide and end at
// column 39, before fields at 41; those at column 9 end by column 34, before fields at 36. The
// headline is not in the table because its text depends on the level.
constexpr Label kLabels[] = {
    {13, 5, " Back Test from DAY START.."},  {13, 6, "             to DAY END...."},
    {13, 8, "    Market from Time START."},  {13, 9, "             to Time END..."},
    {13, 11, "Indicators from Time START."}, {13, 12, "             to Time END..."},
    {9, 14, "PATH To RAW DATA SOURCE..."},   {9, 15, "    RAW DATA DESTINATION.."},
    {9, 16, "    CHARTABLES FILES......"},   {9, 18, "RAW Data TIME INCREMENT.."},
    {9, 19, "COMPILER NAME............"},
};

// The record's fields reached through the form: what it loads and stores back. A stored
// value keeps the record's bytes past its count as they were.
template <std::size_t N>
kit::FieldBinding bindTo(formats::PString<N>& field) {
    // Both functions hold a reference to the record's string, not a copy. The record must neither
    // move nor go away while the form can still call them.
    return {[&field] { return field.str(); },
            [&field](const std::string& value) { field.assign(value); }};
}

// A field whose up and left keys go to field `back`, down and right to field `next`.
kit::FormField field(int col, int row, std::string picture, std::string_view help,
                     kit::FieldBinding binding, bool keepCase, int back, int next) {
    kit::FormField f;
    f.col = col;
    f.row = row;
    f.picture = std::move(picture);
    f.help = std::string(help);
    f.binding = std::move(binding);
    f.keepCase = keepCase;
    // Each field has one neighbour in each direction: Up and Left share one, Down and Right the
    // other.
    f.up = f.left = back;
    f.down = f.right = next;
    return f;
}

}  // namespace

std::string headline(int level) {
    return "LEVEL #" + std::to_string(level) + " DESCRIPTION......";
}

void drawSetupScreen(console::Console& console, int level) {
    console::Screen& screen = console.screen();
    // Must come first, as it would wipe whatever was drawn before. It stops at row 24, so row 25
    // keeps its contents.
    screen.clear(1, 1, console::kColumns, 24, kClearColors);
    kit::growBox(console, 1, 1, 80, 20, kLabelColors, kDoubleLine);
    screen.write(22, 24, kSaveKeyLine, kLabelColors);
    screen.write(23, 23, kLevelKeysLine, kLevelKeysColors);
    screen.write(14, 3, headline(level), kLabelColors);
    for (const Label& label : kLabels) {
        screen.write(label.col, label.row, label.text, kLabelColors);
    }
}

kit::FormStyle setupFormStyle() {
    kit::FormStyle style;
    style.active = {formats::WHITE, formats::RED};
    style.inactive = {formats::LIGHTGRAY, formats::BLACK};
    style.help = {formats::YELLOW, formats::RED};
    // Row 22 lies between the box, which ends at row 20, and the key lines in rows 23 and 24, so
    // help never covers a label or a field.
    style.helpRow = 22;
    style.helpRowClear = kClearColors;
    style.finishKey = console::keys::F10;
    style.escLeaves = true;
    return style;
}

// The last two numbers of each field name its neighbours, so inserting or reordering a field means
// renumbering the ones around it.
void addSetupFields(kit::InputForm& form, formats::LevelSettings& s) {
    // The picture fixes a field's width and what it shows: # stands for a digit, while the slashes
    // and the colon are only displayed. The stored 0630 appears as 06:30.
    const std::string text20(20, '!');
    const std::string path40(40, '!');
    const std::string date = "####/##/##";
    const std::string time = "##:##";
    // The description and the increment are upper-cased; paths keep the case typed, as the
    // file system needs them.
    form.addField(field(41, 3, text20, "Enter a description for this level of charting.",
                        bindTo(s.description), false, 1, 2));
    form.addField(field(41, 5, date, "Enter the day you want to start the charting from.",
                        bindTo(s.backTestDayStart), false, 1, 3));
    form.addField(field(41, 6, date, "Enter the day you want to end the charting to.",
                        bindTo(s.backTestDayEnd), false, 2, 4));
    form.addField(field(41, 8, time, "Enter stockmarket START hour & minute in 24 hour time.",
                        bindTo(s.marketTimeStart), false, 3, 5));
    form.addField(field(41, 9, time, "Enter stockmarket END hour & minute in 24 hour time.",
                        bindTo(s.marketTimeEnd), false, 4, 6));
    form.addField(field(41, 11, time, "Enter indicator test START hour & minute in 24 hour time.",
                        bindTo(s.indicatorTimeStart), false, 5, 7));
    form.addField(field(41, 12, time, "Enter indicator test END hour & minute in 24 hour time.",
                        bindTo(s.indicatorTimeEnd), false, 6, 8));
    // From here the path fields pass true for keepCase, though their picture uses the same
    // character as the upper-cased description.
    form.addField(field(36, 14, path40, "DATA HERE IS FROM YOUR RAW DATA SOURCE.",
                        bindTo(s.rawDataSourcePath), true, 7, 9));
    form.addField(field(36, 15, path40, "DATA HERE IS DATA BUILT FROM THE SOURCE DATA.",
                        bindTo(s.rawDataDestinationPath), true, 8, 10));
    form.addField(field(36, 16, path40,
                        "CHARTABLES ARE YOUR PROGRAMS TO CONVERT SOURCE DATA TO DESTINATION DATA.",
                        bindTo(s.chartablesPath), true, 9, 11));
    // Not a path, so case is not kept: cl is stored as CL.
    form.addField(field(36, 18, "!!", "Raw Data increment time: 05,15,30,60, or CL.",
                        bindTo(s.timeIncrement), false, 10, 12));
    // Down from the last field leads to field 1, but field 1 names itself as its upper neighbour,
    // so Up does not wrap the other way.
    form.addField(field(36, 19, path40, "Write path & name to the compiler ie. \"C:/TPC.EXE\".",
                        bindTo(s.compilerName), true, 11, 1));
}

}  // namespace workbench::setup
