// Arbitrary bytes as a list file through LoadList: CP932 and bytes that are not, CR, LF and
// CR LF in every mix, no line end at all, very long lines. Besides a clean run under the
// sanitizers it checks what the rest of the program relies on after a load, and that a save
// and a new load give the list back.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "form/Form1.h"
#include "handlers/lists/ListFile.h"
#include "platform/Cp932.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingMessages.h"

namespace {

using minamori::Form1;

// What a load put into the state record and the editor.
struct LoadedState {
    std::u16string title;
    std::u16string replacement;
    std::array<std::u16string, Form1::kDeleteEntrySlots> entries;
    int entryCount;
    std::u16string patternText;

    bool operator==(const LoadedState&) const = default;
};

LoadedState stateOf(const Form1& form) {
    return {form.ListTitle, form.Replacement, form.DeleteEntries, form.EntryCount,
            form.Text2.text()};
}

void checkLoadedList(const Form1& form) {
    FUZZ_CHECK(form.EntryCount >= 0 && form.EntryCount <= Form1::kMaxEntryCount);
    FUZZ_CHECK(std::all_of(form.DeleteEntries.begin() + form.EntryCount, form.DeleteEntries.end(),
                           [](const std::u16string& entry) { return entry.empty(); }));
    FUZZ_CHECK(form.Text2.text() == form.PatternSnapshot);
    FUZZ_CHECK(!form.listIsEdited());
    FUZZ_CHECK(form.Text4.text() == form.ListTitle);
    FUZZ_CHECK(form.Text3.text() == form.Replacement);
    FUZZ_CHECK(form.Label9.caption() == u"1");
}

// A text that CP932 holds comes back from a save unchanged; one with characters it cannot
// hold (bytes that were not CP932 read as U+FFFD) comes back with "?" in their place.
bool survivesCp932(const std::u16string& text) {
    return minamori::decodeCp932(minamori::encodeCp932(text)) == text;
}

bool survivesCp932(const LoadedState& state) {
    return survivesCp932(state.title) && survivesCp932(state.replacement) &&
           survivesCp932(state.patternText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using minamori::testing::MemoryPlatform;
    MemoryPlatform platform;
    platform.addVolume(u"/");
    platform.addFolder(u"/lists");
    platform.setWorkingDirectory(u"/lists");
    platform.putFile(u"/lists", u"sakujo01.txt",
                     std::string(minamori::fuzzing::bytesOf(data, size)));
    minamori::testing::RecordingMessages messages;
    Form1 form(platform, messages);
    form.BaseDir = u"/lists/";
    form.ListNumber = 1;

    minamori::LoadList(form);
    checkLoadedList(form);
    const LoadedState loaded = stateOf(form);

    minamori::SaveList(form);
    minamori::LoadList(form);
    checkLoadedList(form);
    const LoadedState reloaded = stateOf(form);
    FUZZ_CHECK(messages.told.empty());  // loading and saving tell nothing
    if (survivesCp932(loaded)) {
        FUZZ_CHECK(reloaded == loaded);
        return 0;
    }
    // Only characters were replaced: no line was lost or gained.
    FUZZ_CHECK(reloaded.entryCount == loaded.entryCount);
    // After the first save every text is CP932, so from then on nothing changes.
    minamori::SaveList(form);
    minamori::LoadList(form);
    FUZZ_CHECK(stateOf(form) == reloaded);
    FUZZ_CHECK(messages.told.empty());
    return 0;
}
