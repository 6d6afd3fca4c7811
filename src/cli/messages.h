#pragma once
// The texts of the command line (Italian, CP1252), kept in one place: the same
// mistake gets the same words in every command. Arguments and file names come
// in as UTF-8, as the terminal gave them.

#include <string>
#include <string_view>

namespace bevaro::cli::msg {

std::string optionNeedsValue(std::string_view option);
std::string unknownOption(std::string_view option);
std::string optionGivenTwice(std::string_view option);
std::string tooManyFiles(std::string_view extra);
std::string missingInput();
std::string missingOutput();
std::string unexpectedArgument(std::string_view argument);
std::string optionNeedsOther(std::string_view option, std::string_view other);
std::string notAFormatCode(std::string_view text);
std::string notAShard(std::string_view text);
std::string numberOutOfRange(std::string_view option, std::string_view what, std::string_view text, long long min,
                             long long max);
std::string notAPageList(std::string_view text, int maxPage);
std::string noPageInRange(int pageCount);
std::string pageBeyondEnd(int page, int pageCount, std::string_view holder);
/// A reader's refusal of a file, with the file's name in front.
std::string inFile(std::string_view path, std::string_view message);
std::string templateNotLoaded(std::string_view path);
std::string outOfMemory();
std::string internalError();

}  // namespace bevaro::cli::msg
