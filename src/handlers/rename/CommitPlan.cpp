#include "handlers/rename/CommitPlan.h"

#include <cstring>
#include <string_view>

#include "platform/FileNameCodec.h"
#include "rules/RenameTarget.h"

namespace minamori {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Whether the bytes (encoded, and encodable) can be the name of a file of the folder: the test
// of whyTargetIsRefused made on the bytes that the encoding just wrote, without a second pass
// over the text.
bool isUsableNativeName(std::string_view bytes) {
    return !bytes.empty() && bytes.size() <= kMaxNameBytes && bytes != "." && bytes != ".." &&
           bytes.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

CommitPlan planCommit(const Form1& form) {
    CommitPlan plan;
    plan.folder = form.File1.heldFolder();
    plan.folderPath = form.File1.path();
    const std::vector<std::u16string>& items = form.File1.items();
    const std::size_t targetCount = std::min(items.size(), form.NewNames.size());
    plan.pairs.reserve(items.size());
    std::string& names = plan.nativeNames;
    for (std::size_t i = 0; i < items.size(); ++i) {
        static const std::u16string kNoName;
        const std::u16string& from = items[i];
        const std::u16string& to = i < targetCount ? form.NewNames[i] : kNoName;
        if (to == from) {
            continue;
        }
        CommitPair pair{i, 0, names.size()};
        const bool encodable = appendEncodedFileName(to, names);
        if (!encodable || !isUsableNativeName(std::string_view(names).substr(pair.to))) {
            // The same test on the text, for the reason; the two never disagree, and should
            // they, the platform refuses such a name on its own.
            if (const auto reason = whyTargetIsRefused(to)) {
                names.resize(pair.to);
                plan.refusedTargets.push_back({i, *reason});
                continue;
            }
        }
        names.push_back('\0');
        pair.from = names.size();
        appendEncodedFileName(from, names);
        names.push_back('\0');
        plan.pairs.push_back(pair);
    }
    if (!plan.refusedTargets.empty()) {
        plan.verdict = CommitPlan::Verdict::TargetsRefused;
        plan.pairs.clear();
        plan.nativeNames.clear();
        return plan;
    }
    // Looked at last, right before the renames: a folder moved away, or a link to another
    // folder put under its path, since the file list read it.
    if (plan.folder == nullptr || !plan.folder->isNamedBy(plan.folderPath)) {
        plan.verdict = CommitPlan::Verdict::FolderReplaced;
        return plan;
    }
    plan.folderIdentity = plan.folder->identity();
    return plan;
}

CommitResult executeCommit(const CommitPlan& plan, const PairObserver& observer) {
    CommitResult result;
    if (plan.verdict != CommitPlan::Verdict::Ready || plan.pairs.empty()) {
        return result;
    }
    HeldFolder& folder = *plan.folder;
    folder.beginRenaming();
    result.outcomes.reserve(plan.pairs.size());
    for (std::size_t k = 0; k < plan.pairs.size(); ++k) {
        const CommitPair& pair = plan.pairs[k];
        result.outcomes.push_back(plan.hopName.empty()
                                      ? folder.renameFile(plan.fromName(pair), plan.toName(pair))
                                      : folder.renameFileVia(plan.fromName(pair), plan.toName(pair),
                                                             plan.hopName.c_str()));
        if (observer && !observer(k, result.outcomes.back())) {
            result.stopped = k + 1 < plan.pairs.size();
            break;
        }
    }
    return result;
}

}  // namespace minamori
