/*
 * Looks for another provisional name equal to the one at CheckIndex and numbers that one on
 * request. A search without a hit leaves CollidingName and CollisionFound as they were, so an
 * earlier hit stays set.
 */
#include "handlers/rename/CollisionNumbering.h"

#include <algorithm>
#include <cstddef>

#include "rules/NumberedName.h"

namespace minamori {
namespace {

void reportCollision(Form1& form, const std::u16string& name) {
    form.CollidingName = name;
    form.CollisionFound = 1;
}

}  // namespace

void FindCollision(Form1& form) {
    const auto checked = static_cast<std::size_t>(form.CheckIndex);
    const std::u16string& name = form.NewNames[checked];
    // The bound is inclusive: with 3 listed files, indexes 0 to 3 are compared if NewNames reaches
    // that far.
    const std::size_t last =
        std::min(static_cast<std::size_t>(form.File1.listCount()), form.NewNames.size() - 1);
    for (std::size_t k = 0; k <= last; ++k) {
        if (k != checked && form.NewNames[k] == name) {
            reportCollision(form, form.NewNames[k]);
            return;
        }
    }
}

void FindCollision(Form1& form, const NameCounts& others) {
    const std::u16string& name = form.NewNames[static_cast<std::size_t>(form.CheckIndex)];
    if (others.count(name) > 0) {
        reportCollision(form, name);
    }
}

void NumberCollision(Form1& form) {
    // Builds on CollidingName, so a search must have hit for this CheckIndex first.
    form.NewNames[static_cast<std::size_t>(form.CheckIndex)] = numberedName(form.CollidingName);
}

}  // namespace minamori
