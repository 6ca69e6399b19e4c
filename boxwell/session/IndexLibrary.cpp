#include "session/IndexLibrary.h"

namespace ornidx {

namespace {
std::vector<std::string> g_important;
IndexOptions g_options;
}  // namespace

void clear_important() {
    g_important.clear();
}

void index_important(const std::string& word) {
    g_important.push_back(word);
}

void index_option(int option1, int option3, int option2, int option4) {
    g_options = IndexOptions{option1, option3, option2, option4};
}

const std::vector<std::string>& ImportantWords() {
    return g_important;
}

const IndexOptions& Options() {
    return g_options;
}

}  // namespace ornidx

namespace ornstop {

namespace {
std::vector<std::string> g_noise;
}  // namespace

void clear_noise() {
    g_noise.clear();
}

void index_noise(const std::string& word) {
    g_noise.push_back(word);
}

const std::vector<std::string>& NoiseWords() {
    return g_noise;
}

}  // namespace ornstop
