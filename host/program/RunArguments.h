#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace TAVRO::Host {

// A command line of run's options cut into its options, each with its value when it takes one
// ("--size 640x480", "--size=640x480", "-s FILE", "-sFILE" alike), and its other words.
struct RunArgument {
    std::string name;               // "--size", "-s"; empty for a word that is no option
    std::vector<std::string> words; // as given, the option's value among them
};
std::vector<RunArgument> SplitRunArguments(const std::vector<std::string>& words);

// The words of `arguments` without the options named in `dropped` (long and short names) and
// without the words that are no option.
std::vector<std::string> RunWordsWithout(const std::vector<RunArgument>& arguments,
                                         std::initializer_list<const char*> dropped);

} // namespace TAVRO::Host
