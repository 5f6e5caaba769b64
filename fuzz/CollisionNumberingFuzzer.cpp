// Arbitrary UTF-16 names (two bytes each, lone surrogates included) through NumberCollision:
// every call must change the name, or the provisional renaming would number one name for
// ever; and a counter goes only before the extension, which stays as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "form/Form1.h"
#include "handlers/rename/CollisionNumbering.h"
#include "rules/NumberedName.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"

namespace {

using minamori::Form1;

std::u16string utf16Of(const std::uint8_t* data, std::size_t size) {
    std::u16string name;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        name.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return name;
}

// The extension as the numbering sees it: from the last "." that is neither the first nor the
// last character; "" when there is none.
std::u16string extensionOf(const std::u16string& name) {
    if (name.size() < 3) {
        return {};
    }
    const std::size_t dot = name.find_last_of(u'.', name.size() - 2);
    if (dot == std::u16string::npos || dot == 0) {
        return {};
    }
    return name.substr(dot);
}

// One form for every input: NumberCollision reads CollidingName and CheckIndex and writes one
// entry of NewNames, nothing else.
struct Bench {
    Bench() { platform.addVolume(u"/"); }

    minamori::testing::MemoryPlatform platform;
    minamori::testing::RecordingMessages messages;
    Form1 form{platform, messages};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string name = utf16Of(data, size);
    static Bench bench;
    Form1& form = bench.form;
    form.NewNames.assign(2, u"");
    form.CheckIndex = 0;
    form.CollidingName = name;
    minamori::NumberCollision(form);
    const std::u16string numbered = form.NewNames[0];

    FUZZ_CHECK(bench.messages.told.empty());  // numbering tells nothing
    FUZZ_CHECK(numbered != name);
    FUZZ_CHECK(numbered == minamori::numberedName(name));
    const std::u16string extension = extensionOf(name);
    FUZZ_CHECK(numbered.size() >= extension.size() &&
               numbered.compare(numbered.size() - extension.size(), extension.size(), extension) ==
                   0);
    return 0;
}
