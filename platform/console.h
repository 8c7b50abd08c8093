// Console services: the text screen, keyboard, waits, clock, directory
// listing, outside programs, memory figures, printer and the program's end.
// Every failure raises RuntimeError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duvo {

// What follows a written text.
enum class End {
  Newline,   // next line; on the window's last row the window scrolls up
  None,      // the cursor stays after the text
  NextZone,  // the cursor moves to the next print zone (column 1 + 14k)
};

void WriteText(std::string_view text, End end = End::Newline);
// A blank or "-", the digits, one blank. Whole values keep all their digits;
// others show up to 7 significant digits.
void WriteNumber(double value, End end = End::None);
void MoveCursor(int row, int column);
void SetColors(int foreground);
void SetColors(int foreground, int background);
void ClearScreen();

// key 1..10 = F1..F10, 30 = F11, 31 = F12. Keeps 15 characters.
void SetSoftKey(int key, std::string_view text);
void ShowSoftKeyLine(bool on);

// Line input: leading blanks and tabs
// and trailing blanks removed, a leading double quote takes the text up to
// the next one, a comma outside quotes or text after a closing quote gives
// "Redo from start" and asks again.
std::string ReadLine(std::string_view prompt, bool question);

// "" when no key waits; one character; or character 0 and the scan code.
// Consumes the key it returns.
std::string PollKey();

// Waits n seconds or until a new key press (Shift, Ctrl and Alt too); 0
// waits for a key only. The key stays in the buffer.
void WaitSeconds(double seconds);

std::string CurrentTime();  // "hh:mm:ss", seconds rounded
std::string CurrentDate();  // "mm-dd-yyyy"

// The current folder, the matching entries four to a row, the free bytes.
// A pattern that matches nothing writes "File not found".
void ListDirectory(std::string_view pattern);
// The name on disk (UTF-8) of a name typed or listed in PC characters: each
// character as the Unicode character it shows. A listed name made only of
// characters the PC set has is found by typing it as listed.
std::string NameOnDisk(std::string_view pc_text);

// How an outside program ended: its exit status as a shell reports it
// (128 + N when signal N ended it), and the last lines it wrote on standard
// error, as text for the screen (in PC characters, control sequences left
// out), the last line last.
struct ProgramResult {
  int status = 0;
  std::vector<std::string> error_lines;
};

// Runs an outside program directly (no shell), the first word being the
// program and each other word not empty one argument, and waits for it.
// Nothing, and "Bad command or file name" on view until a key is pressed
// (the key stays in the buffer), when it cannot be started.
std::optional<ProgramResult> RunProgram(const std::vector<std::string>& command);

// Runs the built-in MSX1 machine (C-BIOS from the folder DUVO_CBIOS names,
// else /usr/share/cbios) with the ROM file of this name (typed, in PC
// characters; empty: no cartridge) as its cartridge, until the user leaves
// it with F12. The machine's picture and sound take the display's place
// meanwhile; the screen and the key buffer are as they were when it
// returns. A missing or wrong C-BIOS file, or a ROM that is not a file or
// not a cartridge, runs nothing: the one line saying why (in PC
// characters) comes back for the caller to show.
std::optional<std::string> RunBuiltInMachine(const std::string& rom_name);

// -1: the memory the system has available plus the heap's free space;
// any other kind: the heap's free space. Capped at 2^31 - 1.
double FreeMemory(int kind);

// The line and CR LF to the printer (DUVO_PRINTER).
void WritePrinterLine(std::string_view text);

// Ends the program with this status (closes what is open).
[[noreturn]] void EndProgram(int exit_status = 0, std::string error_text = {});

}  // namespace duvo
