// The pronouncing-dictionary words the letter rules are derived from and measured on: the entries
// of the main lexicon source with their phonemes and stress, and the fixed held-out sample (chosen
// by a hash of the spelling) that rule writing and derivation never see.
#pragma once

#include <string>
#include <vector>

struct LexiconWord {
    std::string letters;   // A..Z, '@' for an apostrophe
    std::string phonemes;  // engine alphabet, no stress digits
    int primaryVowel = -1; // index among the vowels of the primary stress
    std::string stressed;  // the pronunciation as stored, with '1'/'2' after stressed vowels
};

// The entries of main_lexicon.tsv with a pronunciation.
bool ReadLexiconWords(const std::string& path, std::vector<LexiconWord>& out);

// One word in twenty, by a hash of the spelling: never used to write or derive rules.
bool IsHeldOutWord(const std::string& letters);
// Another one in twenty, for comparing derivation settings without looking at the held-out words.
bool IsValidationWord(const std::string& letters);

// The spelling and the stems it may be an inflection of (plural, possessive, -ed, -ing, with the
// Y, silent E and doubled-consonant spellings undone). Two words are inflected relatives when
// their sets share a member.
std::vector<std::string> InflectionKeys(const std::string& letters);
