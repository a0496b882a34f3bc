// Where the sounds of running speech are lost: the recogniser's phones for a sentence (heard with a
// phone loop, no words) aligned with the sentence's dictionary pronunciation, tallied per phone and
// per place in the word, and reported voice against voice.
#pragma once

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Where a phone stands in its word.
enum class WordPlace { Initial, Medial, Final };

struct ReferencePhone {
    std::string phone;
    WordPlace place = WordPlace::Medial;
};

// The recogniser's pronouncing dictionary, first pronunciation of each word.
class PronouncingDictionary {
public:
    // False when the file cannot be read.
    bool Load(const std::string& path);
    // The phones of a sentence's words in order; words the dictionary lacks are left out.
    std::vector<ReferencePhone> Phones(const std::string& text) const;

private:
    std::unordered_map<std::string, std::vector<std::string>> words_;
};

// How one reference phone fared: heard right, heard as another phone, or lost.
struct PhoneCount {
    size_t total = 0;
    size_t right = 0;
    std::map<std::string, size_t> heardAs;  // "-" when lost
};

// The counts of one voice, per phone and per phone in each word place.
struct PhoneTally {
    std::map<std::string, PhoneCount> byPhone;
    std::map<std::string, std::array<PhoneCount, 3>> byPlace;
    size_t inserted = 0;
    void Add(const std::vector<ReferencePhone>& reference, const std::vector<std::string>& heard);
};

// One row per phone (and per place within the word), sorted by how many more times the best other
// voice got it right than voice 0, with voice 0's confusions.
void PrintPhoneReport(const std::vector<std::string>& voices, const std::vector<PhoneTally>& tallies);
