#include "cli/RecordPrinter.h"

#include "cli/NameOutput.h"

namespace minamori::cli {
namespace {

class QuietPrinter : public RecordPrinter {
public:
    std::string changes(const std::u16string&, const std::vector<RenamePair>&) override {
        return {};
    }
    std::string summary(std::u16string_view) override { return {}; }
    std::string line(std::string_view) override { return {}; }
};

// "folder:" over "old → new" lines, a blank line between folders and before the summary
// (left out under --null, where an empty record would only be noise).
class TextPrinter : public RecordPrinter {
public:
    explicit TextPrinter(char end) : end_(end) {}

    std::string changes(const std::u16string& folder,
                        const std::vector<RenamePair>& changes) override {
        if (changes.empty()) {
            return {};
        }
        std::string text = gap();
        text += shownName(folder) + ":" + end_;
        for (const RenamePair& change : changes) {
            appendShownName(text, change.from);
            text += " → ";
            appendShownName(text, change.to);
            text += end_;
        }
        ++groups_;
        return text;
    }

    std::string summary(std::u16string_view text) override {
        return gap() + messageBytes(text) + end_;
    }

    std::string line(std::string_view text) override { return std::string(text) + end_; }

private:
    std::string gap() const { return groups_ > 0 && end_ == '\n' ? "\n" : ""; }

    char end_;
    std::size_t groups_ = 0;
};

// "folder<TAB>old<TAB>new" for each file (NameOutput.h: tsvField); no summary.
class TsvPrinter : public RecordPrinter {
public:
    explicit TsvPrinter(char end) : end_(end) {}

    std::string changes(const std::u16string& folder,
                        const std::vector<RenamePair>& changes) override {
        std::string text;
        const std::string folderField = tsvField(folder);
        for (const RenamePair& change : changes) {
            text += folderField;
            text += '\t';
            appendTsvField(text, change.from);
            text += '\t';
            appendTsvField(text, change.to);
            text += end_;
        }
        return text;
    }

    std::string summary(std::u16string_view) override { return {}; }

    std::string line(std::string_view text) override { return std::string(text) + end_; }

private:
    char end_;
};

}  // namespace

std::unique_ptr<RecordPrinter> printerFor(OutputFormat format, bool quiet, bool nullEnded) {
    const char end = nullEnded ? '\0' : '\n';
    if (quiet) {
        return std::make_unique<QuietPrinter>();
    }
    if (format == OutputFormat::Tsv) {
        return std::make_unique<TsvPrinter>(end);
    }
    return std::make_unique<TextPrinter>(end);
}

}  // namespace minamori::cli
