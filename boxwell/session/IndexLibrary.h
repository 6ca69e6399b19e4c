// The calls start-up makes into the keyword-index and noise-word libraries: the index options,
// the important words and the noise words that every later index run uses.
//
// The libraries keep what they are given for the program's run; the values are readable here
// for the index runs of the disposition subsystem (and for tests).
#pragma once

#include <string>
#include <vector>

namespace ornidx {

// The options of index_option, in the order the call takes them.
struct IndexOptions {
    int option1 = 0;  // 1 yes, 0 no
    int option3 = 0;  // 1 yes, 0 no
    int option2 = 0;  // a small number
    int option4 = 0;  // 1 yes, 0 no
};

void clear_important();
void index_important(const std::string& word);
void index_option(int option1, int option3, int option2, int option4);

const std::vector<std::string>& ImportantWords();
const IndexOptions& Options();

}  // namespace ornidx

namespace ornstop {

void clear_noise();
void index_noise(const std::string& word);

const std::vector<std::string>& NoiseWords();

}  // namespace ornstop
