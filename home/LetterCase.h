#pragma once
// Upper and lower case of one letter, for the game keyboard's keys: Latin (with the accented
// letters of Latin-1 and Latin Extended-A) and Cyrillic. A letter without a case of its own (ß,
// a digit, a letter of another alphabet) is its own capital and small letter. Letters are UTF-8.
#include <string>
#include <vector>

namespace home {

std::string UpperLetter(const std::string& letter);
std::string LowerLetter(const std::string& letter);
// The letters of a UTF-8 text, one character each (a broken byte is a character of its own).
std::vector<std::string> SplitLetters(const std::string& text);

}  // namespace home
