#pragma once
// The Italian messages of the platform layer, in one place (UTF-8 text).

#include <string>
#include <string_view>

namespace bevaro::msg {

std::string notANumber(std::string_view text);
std::string notAnInteger(std::string_view text);
std::string notADate(std::string_view text);
std::string notATime(std::string_view text);
std::string notADateTime(std::string_view text);
std::string notABoolean(std::string_view text);
std::string invalidDate(int year, int month, int day);
std::string invalidTime(int hour, int minute, int second, int millisecond);
std::string invalidSerial();
std::string cannotConvert(std::string_view fromKind, std::string_view toKind);
std::string incompatibleKinds();
std::string divisionByZero();
std::string overflow();
std::string invalidPowerBase();

// Streams and files; paths are UTF-8 file names.
std::string readPastEnd();
std::string invalidStreamPosition();
std::string cannotOpenFile(std::string_view path, std::string_view reason);
std::string writeFailed(std::string_view path, std::string_view reason);
std::string invalidFilePosition(std::string_view path);
std::string cannotReplaceFile(std::string_view path, std::string_view reason);
// Reasons for cannotReplaceFile (UTF-8, as the system's reasons are).
std::string isAFolder();
std::string notARegularFile();
std::string storedLineTooLong(std::size_t length, std::size_t limit);
std::string tooManyLines(std::size_t count);

// Libraries opened when a job first needs them.
std::string cannotLoadLibrary(std::string_view file, std::string_view reason);

// Texts in other formats.
std::string malformedJson(int line, int column);
std::string jsonNumberOutOfRange();

// String lists.
std::string duplicateLine();
std::string insertIntoSortedList();
std::string listIndexOutOfBounds();

}  // namespace bevaro::msg
