#include "handlers/rename/WorkReports.h"

#include "handlers/rename/FolderViewRefresh.h"

namespace minamori {
void afterTheWork(Form1& form, const std::u16string& folderPath,
                  const std::optional<Notice>& report) {
    // The pending state is cleared before the refresh, and the report comes last, so that the
    // message is read over a list already up to date.
    form.PendingRename = 0;
    form.blankProvisionalNames();
    refreshFolderView(form, folderPath);
    if (report) {
        form.messages.tell(*report);
    }
}

}  // namespace minamori
