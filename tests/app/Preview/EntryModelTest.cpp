// The outline's model: what the top level and the folders show under the type filter and
// the search, and that hostile patterns neither hang nor show anything.
#include "app/Preview/ArchiveEntryModel.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using Item = QNLAArchiveFileItem;

// Makes a file entry of 10 bytes whose name is the last part of its path: "d/sub/x.txt" gives
// "x.txt", and a path without a slash is its own name.
Item::Ptr file(const QString& path) {
    return Item::make(path, path.section(QLatin1Char('/'), -1), false, 10, 0);
}

// Children must carry their full paths themselves, as nothing here puts the folder's path in front
// of theirs. They are added in the order given, which the order checks below depend on.
Item::Ptr folder(const QString& path, std::initializer_list<Item::Ptr> children) {
    auto item = Item::make(path, path.section(QLatin1Char('/'), -1), true, 0, 0);
    for (const auto& child : children)
        item->addChild(child);
    return item;
}

// e.txt at the top, then a folder with a picture of each case, music, text and a subfolder.
std::vector<Item::Ptr> tree() {
    // Four entries at the top level. The only-music folder holds nothing but an audio file, so a
    // filter can leave a folder with no rows at all.
    return {
        file(u"e.txt"_qs),
        folder(u"d"_qs, {file(u"d/a.png"_qs), file(u"d/b.JPEG"_qs), file(u"d/c.mp3"_qs), file(u"d/d.txt"_qs),
                         file(u"d/abc-notes.TXT"_qs), folder(u"d/sub"_qs, {file(u"d/sub/x.txt"_qs)})}),
        folder(u"only-music"_qs, {file(u"only-music/song.mp3"_qs)}), file(u"top.mp3"_qs)};
}

// Reads the shown names row by row without sorting, so comparing the result with a list checks the
// order too. The default parent, an invalid index, stands for the top level.
QStringList namesIn(const ArchiveEntryModel& model, const QModelIndex& parent = {}) {
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// Gives an invalid index when no row has the name. Passed on as a parent, that index would mean
// the top level, so callers that can miss should check it first.
QModelIndex childNamed(const ArchiveEntryModel& model, const QString& name, const QModelIndex& parent = {}) {
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, 0, parent);
    return {};
}

// Starts from the default states, puts `all` into the first entry and then overrides the kinds
// named. A kind left out keeps its default, so a case that hides kinds has to list each one.
FilterStates states(CheckState all, std::initializer_list<std::pair<FileFilterOptions, CheckState>> kinds) {
    FilterStates list = defaultFilterStates();
    list[0].state = all;
    for (auto& entry : list)
        for (const auto& [option, state] : kinds)
            if (entry.option == option)
                entry.state = state;
    return list;
}

// Unchecks the first entry as well as the kinds, so no file passes.
FilterStates allUnchecked() {
    FilterStates list = defaultFilterStates();
    for (auto& entry : list)
        entry.state = CheckState::unchecked;
    return list;
}

// One row of the table below: a filter, a search and the names expected in "d", in the model's
// order.
struct FilterCase {
    const char* what;
    FilterStates states;
    QString search;
    QStringList inFolder; // shown in "d"
};

// Carries only the parameter; every case builds a model and a tree of its own.
class ModelFilterTest : public testing::TestWithParam<FilterCase> {};

// The top level is compared in full for every case, so "e.txt" and "top.mp3" must stay even where
// the same kinds vanish inside "d".
TEST_P(ModelFilterTest, NarrowsFoldersButNeverTheTopLevel) {
    ArchiveEntryModel model;
    model.setRootItems(tree());
    model.setFilter(ArchiveEntryFilter(GetParam().states, GetParam().search));
    EXPECT_EQ(namesIn(model), (QStringList{u"e.txt"_qs, u"d"_qs, u"only-music"_qs, u"top.mp3"_qs}));
    const QModelIndex d = childNamed(model, u"d"_qs);
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(namesIn(model, d), GetParam().inFolder);
    // Every shown child finds its way back to its parent and row.
    for (int row = 0; row < model.rowCount(d); ++row) {
        // Under a filter, a row in the view differs from the position among all children: with
        // only images shown, "sub" is row 2 though it is the sixth child. parent() and indexOf()
        // must agree with the narrowed rows.
        const QModelIndex child = model.index(row, 0, d);
        EXPECT_EQ(model.parent(child), d);
        EXPECT_EQ(model.indexOf(model.itemAt(child).get()), child);
    }
}

// The folder "sub" appears in every expected list, since neither filter nor search hides folders.
// In the last case the pattern is an escaped dot, which every file name here contains, so only the
// unchecked image kind removes files.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFilterTest,
    testing::Values(
        FilterCase{"everything",
                   defaultFilterStates(),
                   {},
                   {u"a.png"_qs, u"b.JPEG"_qs, u"c.mp3"_qs, u"d.txt"_qs, u"abc-notes.TXT"_qs, u"sub"_qs}},
        FilterCase{"only image, all disabled",
                   states(CheckState::disabled, {{FileFilterOptions::document, CheckState::unchecked},
                                                 {FileFilterOptions::video, CheckState::unchecked},
                                                 {FileFilterOptions::audio, CheckState::unchecked},
                                                 {FileFilterOptions::others, CheckState::unchecked}}),
                   {},
                   {u"a.png"_qs, u"b.JPEG"_qs, u"sub"_qs}},
        FilterCase{"nothing checked", allUnchecked(), {}, {u"sub"_qs}},
        FilterCase{"all checked alone",
                   states(CheckState::checked, {{FileFilterOptions::document, CheckState::unchecked},
                                                {FileFilterOptions::video, CheckState::unchecked},
                                                {FileFilterOptions::audio, CheckState::unchecked},
                                                {FileFilterOptions::image, CheckState::unchecked},
                                                {FileFilterOptions::others, CheckState::unchecked}}),
                   {},
                   {u"a.png"_qs, u"b.JPEG"_qs, u"c.mp3"_qs, u"d.txt"_qs, u"abc-notes.TXT"_qs, u"sub"_qs}},
        FilterCase{"search ignores case", defaultFilterStates(), u"ABC"_qs, {u"abc-notes.TXT"_qs, u"sub"_qs}},
        FilterCase{"search is a pattern",
                   defaultFilterStates(),
                   u"txt$"_qs,
                   {u"d.txt"_qs, u"abc-notes.TXT"_qs, u"sub"_qs}},
        FilterCase{"invalid pattern hides every file", defaultFilterStates(), u"["_qs, {u"sub"_qs}},
        FilterCase{"filter and search together",
                   states(CheckState::disabled, {{FileFilterOptions::image, CheckState::unchecked}}),
                   u"\\."_qs,
                   {u"c.mp3"_qs, u"d.txt"_qs, u"abc-notes.TXT"_qs, u"sub"_qs}}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so "all checked alone"
        // becomes "all_checked_alone". The cast matters because isalnum is undefined for negative
        // char values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A folder's triangle depends on its being a folder, not on its shown rows. Otherwise a filter
// that hides every child would make the folder look like a file.
TEST(ArchiveEntryModel, FoldersKeepTheirTriangleAndFilesHaveNone) {
    ArchiveEntryModel model;
    auto roots = tree();
    auto link = Item::make(u"weird"_qs, u"weird"_qs, false, -5, 0); // not expandable, size not shown
    roots.push_back(link);
    model.setRootItems(roots);
    model.setFilter(ArchiveEntryFilter(allUnchecked(), {}));
    const QModelIndex music = childNamed(model, u"only-music"_qs);
    EXPECT_TRUE(model.hasChildren(music));
    // The only child, "song.mp3", is filtered out, yet hasChildren() above still said true.
    EXPECT_EQ(model.rowCount(music), 0);
    const QModelIndex weird = childNamed(model, u"weird"_qs);
    EXPECT_FALSE(model.hasChildren(weird));
    EXPECT_EQ(model.index(weird.row(), ArchiveEntryModel::SizeColumn).data().toString(), QString());
    EXPECT_EQ(model.index(music.row(), ArchiveEntryModel::SizeColumn).data().toString(), QString());
    // Row 0 is "e.txt" with 10 bytes, the counterpart to the negative size and the folder, whose
    // size cells are empty.
    EXPECT_FALSE(model.index(0, ArchiveEntryModel::SizeColumn).data().toString().isEmpty());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    // A row past the end gives an invalid index rather than one that points at nothing.
    EXPECT_FALSE(model.index(99, 0).isValid());
    EXPECT_EQ(model.columnCount(), 3);
}

// Zero is a real size and needs a text, unlike the negative size in the test above. The name holds
// markup to show that the model hands it on unchanged.
TEST(ArchiveEntryModel, ZeroBytesAreShownAndNamesStayPlainText) {
    ArchiveEntryModel model;
    model.setRootItems({Item::make(u"<b>bold</b>.txt"_qs, u"<b>bold</b>.txt"_qs, false, 0, 0)});
    EXPECT_EQ(model.index(0, 0).data().toString(), u"<b>bold</b>.txt"_qs);
    EXPECT_FALSE(model.index(0, ArchiveEntryModel::SizeColumn).data().toString().isEmpty());
    EXPECT_FALSE(model.index(0, ArchiveEntryModel::TypeColumn).data().toString().isEmpty());
}

TEST(ArchiveEntryModel, ExplosivePatternEndsAndShowsNoFile) {
    // Names that make (a+)+$ backtrack exponentially: the step limit of the matcher must end
    // each match rather than the test's time-out.
    const QString hostile = QString(40, QLatin1Char('a')) + u"!"_qs;
    std::initializer_list<Item::Ptr> none{};
    auto root = folder(u"f"_qs, none);
    // Each name is forty a's, then "!" and a number. The tail keeps the first pattern from
    // matching at the end, so showing no file is the true answer as well as that of a match cut
    // short.
    for (int at = 0; at < 50; ++at)
        root->addChild(file(u"f/"_qs + hostile + QString::number(at)));
    ArchiveEntryModel model;
    model.setRootItems({root});
    model.setFilter(ArchiveEntryFilter(defaultFilterStates(), u"(a+)+$"_qs));
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    // Both branches of the group match the same letter, which gives two ways to take each "a", and
    // no name holds the "b" that would end the search.
    model.setFilter(ArchiveEntryFilter(defaultFilterStates(), u"(a|a)*b"_qs));
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

// The order is depth first: "sub" comes right after its parent "d" and before the next top-level
// folder. Files are left out.
TEST(ArchiveEntryModel, ExpandableIndexesListParentsFirst) {
    ArchiveEntryModel model;
    model.setRootItems(tree());
    const QModelIndexList folders = model.expandableIndexes();
    QStringList names;
    for (const QModelIndex& index : folders)
        names << index.data().toString();
    EXPECT_EQ(names, (QStringList{u"d"_qs, u"sub"_qs, u"only-music"_qs}));
}

} // namespace
