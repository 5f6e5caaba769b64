#include "form/Form1.h"

#include "platform/PlatformError.h"
#include "texts/Captions.h"

namespace minamori {

Form1::Form1(Platform& platform_, UserMessages& messages_)
    : platform(platform_),
      mountedVolumes(platform_),
      messages(messages_),
      Command1(captions::kCommand1),
      Command2(captions::kCommand2),
      Command3(captions::kCommand3Off),
      Command4(captions::kCommand4),
      Command5(captions::kCommand5),
      Command6(captions::kCommand6),
      Drive1(mountedVolumes),
      Dir1(platform_, mountedVolumes),
      File1(platform_),
      Label1(captions::kLabel1),
      Label2(captions::kLabel2Off),
      Label3(captions::kLabel3),
      Label4(captions::kLabel4),
      Label5(captions::kLabel5),
      Label6(captions::kLabel6),
      Label7(captions::kLabel7Off),
      Label8(captions::kLabel8Off),
      Label9(captions::kLabel9),
      Label10(captions::kLabel10),
      Label11(captions::kLabel11),
      Label12(captions::kLabel12) {
    // A working directory that cannot be read leaves the lists empty; the start-up sequence
    // then moves them to a folder that can.
    // One reading of the mount table serves all that this does (VolumeSnapshot.h).
    const VolumeSnapshot::Action oneMountTableRead(mountedVolumes);
    try {
        const std::u16string workingDirectory = platform.workingDirectory();
        Drive1.initialize(workingDirectory);
        Dir1.initialize(workingDirectory);
        File1.initialize(workingDirectory);
    } catch (const PlatformError&) {
    }
    NewNames.assign(static_cast<std::size_t>(File1.listCount()) + 1, std::u16string());
}

void Form1::blankProvisionalNames() {
    NewNames.assign(static_cast<std::size_t>(File1.listCount()) + 1, std::u16string());
    numberedNames.clear();
    Text1.setText({});
}

}  // namespace minamori
