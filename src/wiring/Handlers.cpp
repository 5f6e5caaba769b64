#include "wiring/Handlers.h"

#include "handlers/browsing/FolderBrowsing.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "handlers/lists/HistoryMode.h"
#include "handlers/lists/ListEditor.h"
#include "handlers/rename/Commit.h"
#include "handlers/rename/ProvisionalRename.h"

namespace minamori {

void connectHandlers(Form1& form) {
    form.Drive1.changed.connect([&form] { onDrive1Change(form); });
    form.Dir1.changed.connect([&form] { onDir1Change(form); });
    form.File1.pathChanged.connect([&form] { onFile1PathChange(form); });

    form.Command1.clicked.connect([&form] { onCommand1Click(form); });
    form.Command2.clicked.connect([&form] { onCommand2Click(form); });
    form.Command3.clicked.connect([&form] { onCommand3Click(form); });
    form.Command4.clicked.connect([&form] { onCommand4Click(form); });
    form.Command5.clicked.connect([&form] { onCommand5Click(form); });
    form.Command6.clicked.connect([&form] { onCommand6Click(form); });

    form.Check1.clicked.connect([&form] { onCheck1Click(form); });
    form.List1.clicked.connect([&form] { onList1Click(form); });
    form.List1.doubleClicked.connect([&form] { onList1DblClick(form); });
}

}  // namespace minamori
