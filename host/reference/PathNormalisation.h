#pragma once

#include <string>

namespace TAVRO::Host {

// The host's normal form of a path, made from the text alone (no file is looked at, links are not
// followed): a relative path is taken from `baseDirectory`, repeated separators and "." parts are
// dropped, ".." removes the part before it (never climbing above the root), and a trailing
// separator goes. So "/a/b/../c//d.so" and "/a/./c/d.so" both give "/a/c/d.so". Letter case is
// kept. The empty path gives `baseDirectory` in normal form; with an empty or relative base, a
// relative path stays relative.
std::string NormalisePathLexically(const std::string& path, const std::string& baseDirectory);

} // namespace TAVRO::Host
