/*
 * Cuts a command line into options with their values, and can join it again with some options left
 * out. The original words are kept beside each option's name, so the rejoined line has the
 * spelling and order the user gave.
 */
#include "host/program/RunArguments.h"

#include <algorithm>
#include <cstring>

namespace TAVRO::Host {
namespace {

// Run's options that take no value; every other option takes one.
constexpr const char* kFlags[] = {"--multi", "--clear", "-h", "--help"};

bool IsFlag(const std::string& name) {
    return std::any_of(std::begin(kFlags), std::end(kFlags),
                       [&](const char* flag) { return name == flag; });
}

} // namespace

std::vector<RunArgument> SplitRunArguments(const std::vector<std::string>& words) {
    std::vector<RunArgument> arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        RunArgument argument;
        argument.words.push_back(word);
        // A bare "--" is too short for this branch and is shut out of the next one, so it counts
        // as a word that is no option.
        if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
            const std::size_t equals = word.find('=');
            argument.name = word.substr(0, equals);
            // A value is taken from the next word even when that starts with a dash.
            // "--size=640x480" already holds its value, and an option at the very end stays
            // without one.
            if (equals == std::string::npos && !IsFlag(argument.name) && i + 1 < words.size()) {
                argument.words.push_back(words[++i]);
            }
        } else if (word.size() >= 2 && word[0] == '-' && word[1] != '-') {
            // "-sFILE" gives the name "-s" and, being longer than two characters, takes no further
            // word.
            argument.name = word.substr(0, 2);
            if (word.size() == 2 && !IsFlag(argument.name) && i + 1 < words.size()) {
                argument.words.push_back(words[++i]);
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::vector<std::string> RunWordsWithout(const std::vector<RunArgument>& arguments,
                                         std::initializer_list<const char*> dropped) {
    std::vector<std::string> words;
    for (const RunArgument& argument : arguments) {
        const bool drop = argument.name.empty() ||
                          std::any_of(dropped.begin(), dropped.end(),
                                      [&](const char* name) { return argument.name == name; });
        if (!drop) {
            words.insert(words.end(), argument.words.begin(), argument.words.end());
        }
    }
    return words;
}

} // namespace TAVRO::Host
