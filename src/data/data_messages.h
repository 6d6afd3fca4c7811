#pragma once
// The user texts of the data layer (Italian, UTF-8), kept in one place.

#include <string>
#include <string_view>

namespace bevaro::msg {

std::string fieldNotFound(std::string_view field);
std::string noSuchRecord(std::string_view dataSet, int recNo);
std::string cannotOpenDatabase(std::string_view database, std::string_view reason);
std::string sqlError(std::string_view dataSet, std::string_view reason);
/// The reason when a database server gave no answer within the statement limit.
std::string serverNotAnswering(double seconds);
std::string onlyQueries(std::string_view dataSet);
std::string oneStatementOnly(std::string_view dataSet);
std::string parameterWithoutValue(std::string_view dataSet, std::string_view parameter);
std::string badDescription(std::string_view path, std::string_view reason);
std::string masterNotFound(std::string_view dataSet, std::string_view master);
std::string masterLoop(std::string_view dataSet);
std::string dataSetIsOpen(std::string_view dataSet);

}  // namespace bevaro::msg
