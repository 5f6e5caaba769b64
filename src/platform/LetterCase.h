#pragma once

#include <string>
#include <string_view>
#include <vector>

// Letter case as a volume that takes names differing in case only for one name sees it (FAT,
// exFAT, a folder with case folding on ext4): Latin, Greek, Cyrillic and full-width letters
// fold to their small forms. Every character folds to exactly one, so a folded name is as long
// as the name, and digits, brackets and dots stay as they are (a numbered name folds to the
// numbered folded name).
namespace minamori {

char16_t foldedLetter(char16_t c);

// The name with every letter folded.
std::u16string foldedName(std::u16string_view name);

bool equalUnderFolding(std::u16string_view a, std::u16string_view b);

// What a folder read tells of whether its volume folds case, before the volume is asked.
struct LetterCaseProbe {
    // Two entries differ in case only: the volume keeps such names apart.
    bool keptApart = false;
    // Otherwise the first entry with an ASCII letter, spelled with the case of those letters
    // swapped: a name the folder does not hold as such, which a volume that folds case finds
    // all the same. "" when no entry has such a letter (the kind of volume must tell).
    std::u16string otherSpelling;
};

// The probe over a folder's entries (names and moreNames: files and other entries). Costs one
// pass over the names.
LetterCaseProbe letterCaseProbe(const std::vector<std::u16string>& names,
                                const std::vector<std::u16string>& moreNames);

}  // namespace minamori
