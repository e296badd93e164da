// The family file format: byte-exact files for the families of the golden
// files and for the switch to 4-byte counts and references, every result of
// the reader, and damaged files read as far as they go.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "PrivateMount.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "FamilyBuilder.h"
#include "files/FamilyFile.h"
#include "files/FamilyFileFastWriter.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"
#include "platform/SystemMemory.h"

namespace {

using fftest::Bytes;

class FamilyFileTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { fftest::ResetFamilyState(); }
    void TearDown() override { fftest::ResetFamilyState(); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Reads bytes through a file, as the program does.
    int ReadViaFile(const std::string& bytes) {
        const std::string path = Path("in.ahn");
        kgtest::WriteFileBytes(path, bytes);
        return ReadFamilyFile(path).code;
    }

    kgtest::TempDir dir_;
    ScriptedUi boxes_;
};

// ---- Writing -------------------------------------------------------------------

TEST_F(FamilyFileTest, WritesTheGoldenFiles) {
    struct Case {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"empty", [] {}},
        {"siblings", fftest::BuildSiblingsFamily},
        {"partners", fftest::BuildPartnersFamily},
        {"media", fftest::BuildMediaFamily},
        {"trees", fftest::BuildTreesFamily},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        c.build();
        const std::string path = Path(std::string(c.name) + ".ahn");
        ASSERT_EQ(fftest::WriteFamily(path).code, 0);
        EXPECT_EQ(kgtest::ReadFileBytes(path), fftest::Golden(c.name));
        EXPECT_FALSE(WideReferences);
    }
}

// The output stream gives its bytes in the order they came, however they fall
// on its buffer's end: puts of every width across it, a space wider than the
// room left, a put longer than the whole buffer; to memory and to a file.
TEST_F(FamilyFileTest, OutputBytesCrossTheBufferInTheOrderTheyCame) {
    constexpr std::size_t n = FamilyFileOut::kBufferSize;
    const auto run = [&](FamilyFileOut& out) {
        std::string expected;
        const std::string fill(n - 3, 'a');
        out.Put(fill.data(), fill.size());
        expected += fill;
        out.PutByte(0x7F);
        out.PutInt32(-2); // crosses the end by three bytes
        expected += std::string("\x7F\xFE\xFF\xFF\xFF", 5);
        out.PutWord(0x1234);
        expected += "\x34\x12";
        char* space = out.Space(n - 1); // more than the room left
        std::memset(space, 'b', n - 1);
        out.Advance(5);
        expected += "bbbbb";
        std::string longer(2 * n + 7, '\0');
        for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<char>('0' + i % 10);
        out.Put(longer.data(), longer.size());
        expected += longer;
        out.Put(nullptr, 0);
        out.PutByte(1);
        expected += '\x01';
        return expected;
    };
    {
        SCOPED_TRACE("memory");
        FamilyFileOut out(nullptr);
        const std::string expected = run(out);
        EXPECT_TRUE(out.Bytes() == expected);
    }
    {
        SCOPED_TRACE("file");
        AtomicFileWriter writer(Path("stream.bin"));
        ASSERT_TRUE(writer.Open());
        FamilyFileOut out(&writer);
        const std::string expected = run(out);
        out.Flush();
        ASSERT_FALSE(out.Failed());
        ASSERT_TRUE(writer.Commit());
        EXPECT_TRUE(kgtest::ReadFileBytes(Path("stream.bin")) == expected);
    }
}

TEST_F(FamilyFileTest, EmptyFamilyBytesFollowTheFormat) {
    // The golden file itself, against bytes composed here by the format's rules.
    EXPECT_EQ(fftest::Golden("empty"), Bytes().Header(0, false).U8(99).s);
}

// Person i > 0 has person i-1 as father; person 0 knows a sibling only by
// name; the last person is the fixed start person.
void BuildChain(int count) {
    TPerson* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // Appended after the previous one: looking for the end of the list each time would take minutes.
        TPerson* p = previous ? kgfamily::NewPerson(nullptr, nullptr, previous) : kgfamily::AddPerson();
        if (i == 0) {
            p->Sex = 1;
            fftest::AddSiblingEntry(p, "X", nullptr);
        }
        p->Father = previous;
        previous = p;
    }
    StartPersonMode = 2;
    StartPerson = previous;
}

std::string ExpectedChain(int count) {
    const bool wide = count > 65535;
    Bytes b;
    b.Header(count, wide, {}, 2, count - 1);
    for (int i = 0; i < count; ++i) {
        b.U8(3);
        if (i == 0) b.Word(125, 1).Text(108, "X").Ref(153, -1, wide);
        else b.Ref(151, i - 1, wide);
        b.U8(1);
    }
    return b.U8(99).s;
}

TEST_F(FamilyFileTest, MoreThan65535PersonsSwitchEveryCountAndReferenceToFourBytes) {
    for (int count : {65535, 65536}) {
        SCOPED_TRACE(count);
        fftest::ResetFamilyState();
        BuildChain(count);
        const std::string path = Path("big.ahn");
        ASSERT_EQ(fftest::WriteFamily(path).code, 0);
        EXPECT_EQ(WideReferences, count > 65535);
        const std::string bytes = kgtest::ReadFileBytes(path);
        const std::string expected = ExpectedChain(count);
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(bytes == expected);

        ASSERT_EQ(ReadFamilyFile(path).code, count);
        EXPECT_EQ(FilePersonCount, count);
        EXPECT_EQ(WideReferences, count > 65535);
        TPerson* first = FileRecordList;
        ASSERT_EQ(fftest::ChainLength(first), count);
        const TPerson* last = GetLastPerson(first);
        EXPECT_EQ(FileStartPerson, last);
        EXPECT_EQ(last->Father, last->Previous);
        ASSERT_TRUE(first->Siblings);
        EXPECT_EQ(first->Siblings->NameText, "X");
        EXPECT_EQ(first->Siblings->Person, nullptr);
        fftest::FreeReadChain();
    }
}

TEST_F(FamilyFileTest, MediaFoundOnDiskWriteTheirFolderAndTheFolderRelativeToTheFamilyFile) {
    std::filesystem::create_directories(dir_ / "fam" / "pics");
    kgtest::WriteFileBytes(dir_ / "fam" / "pics" / "found.jpg", "x");
    TPerson* p = fftest::AddPerson("A", "B", 1);
    fftest::AddMediaEntry(p, "found.jpg", "T", (dir_.str() + "/fam/pics/").c_str(), "old/");
    fftest::AddMediaEntry(p, "gone.jpg", nullptr, (dir_.str() + "/elsewhere/").c_str(), "old/");
    const std::string path = Path("fam/family.ahn");
    ASSERT_EQ(fftest::WriteFamily(path).code, 0);
    ASSERT_GT(ReadFamilyFile(path).code, 0);
    const TMediaEntry* m = FileRecordList->Media.get();
    ASSERT_TRUE(m && m->Next);
    EXPECT_EQ(m->Folder.str(), dir_.str() + "/fam/pics/");
    EXPECT_EQ(m->RelativeFolder.str(), "pics/");
    // Not found: the stored folder, relative to the family file.
    EXPECT_EQ(m->Next->Folder.str(), dir_.str() + "/elsewhere/");
    EXPECT_EQ(m->Next->RelativeFolder.str(), "../elsewhere/");
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, ASaveListsEachFolderOnceHoweverManyAttachedFilesAreMissing) {
    // A family folder of many files, none of them an attached one.
    std::filesystem::create_directories(dir_ / "fam" / "Bilder");
    for (int i = 0; i < 60; ++i) kgtest::WriteFileBytes(dir_ / "fam" / ("file" + std::to_string(i) + ".txt"), "x");
    kgtest::WriteFileBytes(dir_ / "fam" / "Bilder" / "FOUND.JPG", "x");
    TPerson* p = fftest::AddPerson("A", "B", 1);
    for (int i = 0; i < 40; ++i)
        fftest::AddMediaEntry(p, ("gone" + std::to_string(i) + ".jpg").c_str(), nullptr, "C:\\Bilder\\", "Bilder\\");
    fftest::AddMediaEntry(p, "found.jpg", nullptr, "C:\\Bilder\\", "");
    const std::string path = Path("fam/family.ahn");
    LastFileName = path;
    const std::int64_t before = FolderListingsMade();
    ASSERT_EQ(fftest::WriteFamily(path).code, 0);
    // The folders on the way to the family folder, the family folder, its
    // subfolders and the other candidate folders: each once.
    EXPECT_LE(FolderListingsMade() - before, 20);
    // The file of another case is still found.
    ASSERT_GT(ReadFamilyFile(path).code, 0);
    const TMediaEntry* m = FileRecordList->Media.get();
    while (m && m->Next) m = m->Next.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Folder.str(), dir_.str() + "/fam/Bilder/");
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, TextsLongerThanAFieldCanHoldAreCutAtACharacterBoundary) {
    TPerson* p = fftest::AddPerson("A", "B", 1);
    // 2-byte characters straddling the limit.
    std::string utf8 = "a";
    while (utf8.size() < FamilyFileMaxText + 10) utf8 += "\xC4\x80";
    p->Notes.assign(utf8);
    p->Sources.assign(std::string(FamilyFileMaxText, 's'));
    const FamilyFileWriteResult written = fftest::WriteFamily(Path("long.ahn"));
    ASSERT_EQ(written.code, 0);
    EXPECT_EQ(written.textsShortened, 1);
    ASSERT_EQ(ReadFamilyFile(Path("long.ahn")).code, 1);
    EXPECT_EQ(FileRecordList->Notes.size(), FamilyFileMaxText - 1);
    EXPECT_EQ(FileRecordList->Notes.view(), std::string_view(utf8).substr(0, FamilyFileMaxText - 1));
    EXPECT_EQ(FileRecordList->Sources.size(), FamilyFileMaxText);
    fftest::FreeReadChain();
}

// ---- A large family written in parts by several threads ------------------------------

// Restores the machine's choice of encoder threads at the end of a test.
struct EncoderThreadsChoice {
    explicit EncoderThreadsChoice(int threads) { SetFamilyFileEncoderThreads(threads); }
    ~EncoderThreadsChoice() { SetFamilyFileEncoderThreads(-1); }
};

TagTreePtr RefTree(const std::string& ref) {
    TagTreePtr tree;
    AddTagValue(tree, "_KGREF", Utf8ToWide(ref));
    return tree;
}

// A family of many parts with everything the parts must agree on: persons
// with media (written by the writing thread) at the ends of parts and next
// to persons sharing their trees, partnership trees shared within a part,
// across parts and by two entries of one person, a tree longer than a
// field, keys without a tree, person trees, texts cut to a field's size,
// and more than 65,535 persons (4-byte references).
void BuildLargeFamily(int count, const std::string& mediaFolder) {
    std::vector<TPerson*> persons;
    persons.reserve(static_cast<std::size_t>(count));
    TPerson* last = nullptr;
    for (int i = 0; i < count; ++i) {
        const std::string name = "N" + std::to_string(i % 97);
        TPerson* p = last ? kgfamily::NewPerson(name.c_str(), nullptr, last) : kgfamily::AddPerson(name.c_str());
        if (i % 3 == 0) p->GivenNames.assign("G" + std::to_string(i));
        if (i > 0) p->Father = persons[static_cast<std::size_t>(i / 2)];
        persons.push_back(p);
        last = p;
    }
    // Smaller families fold the places below onto theirs.
    const auto at = [&](int i) { return persons[static_cast<std::size_t>(i % count)]; };
    int keys = 0;
    // One tree shared by the entries of the given persons, in this order.
    const auto share = [&](std::initializer_list<int> holders, TagTreePtr tree) {
        const std::string key = "K" + std::to_string(keys++);
        PartnershipTagTrees.Add(key, std::move(tree));
        for (int i : holders) {
            fftest::AddPartnerEntry(at(i), "1900", nullptr, "P", nullptr);
            SetPartnerFamilyKey(at(i), GetPartnerCount(at(i)) - 1, key.c_str());
        }
    };
    const auto media = [&](int i) {
        fftest::AddMediaEntry(at(i), "found.jpg", "T", mediaFolder.c_str(), "old/");
        fftest::AddMediaEntry(at(i), "gone.jpg", nullptr, "/nowhere/", "x/");
    };
    // Across parts: the first claim stands, the later ones (and the entries
    // of their part that named them) give way to it.
    for (int i = 0; i < count / 2; i += 7) share({i, count - 1 - i, count - 2 - i}, RefTree("@F" + std::to_string(i) + "@"));
    for (int i = 0; i < count; i += 11) share({i, (i * 7919 + 13) % count}, RefTree("@G" + std::to_string(i) + "@"));
    // Within a part, with persons that have media around them.
    for (int i : {100, 5000, 9000}) {
        share({i, i + 1, i + 2}, RefTree("@H" + std::to_string(i) + "@"));
        media(i + 1);
    }
    for (int i : {200, 6000}) {
        media(i);
        share({i, i + 1}, RefTree("@M" + std::to_string(i) + "@"));
    }
    for (int i : {0, 4095, 4096, 8191, 8192, 8193, count - 1}) media(i);
    // Two entries of one person, then a later part; a tree longer than a field.
    TagTreePtr longTree = RefTree("@L@");
    AddTagValue(longTree, "NOTE", Utf8ToWide(std::string(70000, 'l')));
    share({300, 300, 20000, 20000}, std::move(longTree));
    // A key whose tree is gone.
    fftest::AddPartnerEntry(at(400), nullptr, nullptr, "Q", nullptr);
    SetPartnerFamilyKey(at(400), GetPartnerCount(at(400)) - 1, "gone");
    for (int i : {10, 4200, 4096, 30000}) at(i)->Notes.assign(std::string(FamilyFileMaxText + 5, 'n'));
    for (int i : {50, 4100, 50000}) AddTagValue(at(i)->TagTree, "_UID", u"1234");
    fftest::AddSiblingEntry(at(1), "S", at(60000));
    fftest::AddChildEntry(at(60000), "C", at(2));
    StartPersonMode = 2;
    StartPerson = at(count - 5);
}

// The family's bytes as the saver writes them, into memory.
FamilyFileWriteResult WriteFamilyBytes(std::string& bytes, const std::string& path,
                                       FamilyFileWriter writer = FamilyFileWriter::Fast) {
    FileRecordList = FamilyList;
    FileStartPerson = StartPerson.get();
    FileDateSeparator = DateSeparator;
    FileShortDateFormat.assign(ShortDateFormat);
    const FamilyFileWriteResult result = WriteFamilyFileBytes(bytes, path, writer);
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    FileShortDateFormat.reset();
    return result;
}

// The fast writer, alone and with other threads encoding parts of the
// chain, gives the bytes of the plain one.
TEST_F(FamilyFileTest, AFamilyWrittenInPartsByOtherThreadsGivesTheBytesOfThePlainWriter) {
    std::filesystem::create_directories(dir_ / "fam" / "pics");
    kgtest::WriteFileBytes(dir_ / "fam" / "pics" / "found.jpg", "x");
    BuildLargeFamily(70000, dir_.str() + "/fam/pics/");
    const std::string path = Path("fam/family.ahn");

    std::string plain;
    {
        const FamilyFileWriteResult result = WriteFamilyBytes(plain, path, FamilyFileWriter::Plain);
        EXPECT_EQ(result.encoderThreads, 0);
        EXPECT_EQ(result.textsShortened, 4);
    }
    struct Case {
        int threads;
        bool toFile;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.threads);
        const EncoderThreadsChoice choice(c.threads);
        std::string fast;
        FamilyFileWriteResult result;
        if (c.toFile) {
            result = fftest::WriteFamily(path);
            ASSERT_EQ(result.code, 0);
            fast = kgtest::ReadFileBytes(path);
        } else {
            result = WriteFamilyBytes(fast, path);
        }
        EXPECT_EQ(result.encoderThreads, c.threads);
        EXPECT_EQ(result.textsShortened, 4);
        ASSERT_EQ(fast.size(), plain.size());
        EXPECT_TRUE(fast == plain);
    }
    EXPECT_TRUE(WideReferences);
    // A family of a few parts is written by one thread whatever the choice.
    fftest::ResetFamilyState();
    BuildLargeFamily(12000, dir_.str() + "/fam/pics/");
    const EncoderThreadsChoice choice(3);
    std::string small;
    EXPECT_EQ(WriteFamilyBytes(small, path).encoderThreads, 0);
}

// The generated families (names, dates, places, relatives known by name
// only, media, second marriages), in name order as after loading and in the
// order an import makes them: the fast writer, alone and with other threads,
// gives the plain writer's bytes.
TEST_F(FamilyFileTest, TheFastWriterGivesThePlainWritersBytesForTheGeneratedFamilies) {
    struct Case {
        const char* name;
        familygen::Options options;
        std::vector<int> threads;
    };
    familygen::Options imported;
    imported.persons = 300;
    imported.seed = 7;
    imported.order = familygen::ListOrder::Creation;
    imported.dateWords = true;
    // Just large enough for the parts of other threads.
    familygen::Options sorted;
    sorted.persons = 17000;
    const Case cases[] = {
        {"a few hundred as imported", imported, {0, 3}},
        {"seventeen parts in name order", sorted, {0, 1, 3}},
    };
    const std::string path = Path("generated.ahn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kgfamily::GenerateFamily(c.options);
        std::string plain;
        WriteFamilyBytes(plain, path, FamilyFileWriter::Plain);
        for (const int threads : c.threads) {
            SCOPED_TRACE(threads);
            const EncoderThreadsChoice choice(threads);
            std::string fast;
            EXPECT_EQ(WriteFamilyBytes(fast, path).encoderThreads, c.options.persons > 16384 ? threads : 0);
            ASSERT_EQ(fast.size(), plain.size());
            EXPECT_TRUE(fast == plain);
        }
        fftest::ResetFamilyState();
    }
}

TEST_F(FamilyFileTest, AFullDiskMidwayThroughAWriteInPartsIsReportedAndLeavesThePreviousFile) {
    const std::filesystem::path mount = dir_ / "small";
    std::filesystem::create_directory(mount);
    // Room for a few of the family's parts only.
    const int rc = kgtest::RunWithPrivateMount(mount, "size=128k", [&]() -> int {
        const std::string target = (mount / "family.ahn").string();
        if (!WriteFileAtomic(target, "previous")) return 2;
        BuildLargeFamily(70000, "/nowhere/");
        const EncoderThreadsChoice choice(3);
        const FamilyFileWriteResult result = fftest::WriteFamily(target);
        if (result.code != FamilyFileWriteError) return 3;
        if (!result.diskFull) return 4;
        if (result.encoderThreads != 3) return 5;
        if (kgtest::ReadFileBytes(target) != "previous") return 6;
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(mount)) entries += e.exists() ? 1 : 0;
        if (entries != 1) return 7; // no temporary file left behind
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

// Text fields are copied a word at a time: every start within a word and
// every end give the text and its NUL, and what follows in memory or was
// copied beyond the field never reaches the file.
TEST(FamilyFileTextFieldTest, EveryStartAndLengthGivesExactlyTheTextAndItsNul) {
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t size = 0; size <= 40; ++size) {
            std::string memory(64, 'y');
            for (std::size_t i = 0; i < size; ++i) memory[start + i] = static_cast<char>('a' + i % 26);
            memory[start + size] = '\0';
            FamilyFileOut out(nullptr);
            WriteFamilyFileText(out, 160, memory.data() + start, true);
            WriteFamilyFileText(out, 161, "z", false);
            out.PutByte(FieldsEnd);
            Bytes expected;
            expected.Text(160, std::string(memory.data() + start, size)).Text(161, "z").U8(FieldsEnd);
            ASSERT_EQ(out.Bytes(), expected.s) << "start " << start << ", size " << size;
        }
    }
}

TEST_F(FamilyFileTest, WritesTheCurrentDateFormatAndOnlyAStartPersonOfTheFamily) {
    TPerson* p = fftest::AddPerson("A", "B", 1);
    OwnedPerson stranger = std::make_unique<TPerson>();
    FileRecordList = FamilyList;
    FileStartPerson = stranger.get();
    stranger->ListIndex = 0;
    FileDateSeparator = '/';
    FileShortDateFormat.reset();
    std::string bytes;
    WriteFamilyFileBytes(bytes, Path("x.ahn"));
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    Bytes expected;
    expected.Raw("db").U16(103).U8(2).Text(202, "WURZELHAIN V.2.62").Text(201, "kinsgrove family file").Text(203, "");
    expected.Ref(204, 1, false).Word(206, 0).Byte(208, '/').Word(210, 1252).U8(1);
    expected.U8(3).Word(125, 1).Text(101, "A").Text(102, "B").U8(1).U8(99);
    EXPECT_EQ(bytes, expected.s);
    (void)p;
}

// ---- Reading the golden files --------------------------------------------------------

TEST_F(FamilyFileTest, ReadsTheGoldenFilesBackToTheSameBytes) {
    for (const char* name : {"empty", "siblings", "partners", "media", "trees"}) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        FamilyFileReadResult read = ReadFamilyFile((fftest::GoldenDir() / (std::string(name) + ".ahn")).string());
        const int result = read.code;
        ASSERT_GE(result, 0);
        EXPECT_EQ(result, FilePersonsRead);
        EXPECT_EQ(CreatingProgramText, "WURZELHAIN V.2.62");
        EXPECT_EQ(FileDateSeparator, '.');
        EXPECT_EQ(FileShortDateFormat, "dd.MM.yyyy");
        EXPECT_EQ(FileCodePage, 1252);
        EXPECT_EQ(ModifiedFlag, 0);
        fftest::ExpectChainSound(FileRecordList);
        // Join the chain as the family and write it again.
        FamilyList = FileRecordList;
        FileRecordList = nullptr;
        JoinFamilyFileTrees(read);
        ImportPlaceForm = read.placeForm;
        StartPerson = FileStartPerson;
        FileStartPerson = nullptr;
        ASSERT_EQ(fftest::WriteFamily(Path("again.ahn")).code, 0);
        EXPECT_EQ(kgtest::ReadFileBytes(Path("again.ahn")), fftest::Golden(name));
    }
}

TEST_F(FamilyFileTest, ReadsRelativesKnownOnlyByNameAndPartnersInOrder) {
    ASSERT_EQ(ReadFamilyFileBytes(fftest::Golden("siblings")).code, 2);
    TPerson* anna = FileRecordList;
    TPerson* berta = anna->Next;
    EXPECT_EQ(OriginatorText, "Hans Muster\nHauptstr. 1\n");
    EXPECT_EQ(StartPersonMode, 2);
    EXPECT_EQ(FileStartPerson, berta);
    const TRelativeEntry* e = anna->Siblings.get();
    ASSERT_TRUE(e && e->Next && !e->Next->Next);
    EXPECT_EQ(e->NameText, "Karl");
    EXPECT_EQ(e->Person, nullptr);
    EXPECT_TRUE(e->Next->NameText.empty());
    EXPECT_EQ(e->Next->Person, berta);
    EXPECT_EQ(berta->Siblings->Person, anna);
    EXPECT_EQ(berta->BirthDate, "01.02.1900");
    fftest::FreeReadChain();

    ASSERT_EQ(ReadFamilyFileBytes(fftest::Golden("partners")).code, 3);
    TPerson* hans = FileRecordList;
    TPerson* maria = hans->Next;
    TPerson* fritz = maria->Next;
    const TPartnerEntry* p = hans->Partners.get();
    ASSERT_TRUE(p && p->Next && !p->Next->Next);
    EXPECT_EQ(p->MarriageDate, "1920");
    EXPECT_EQ(p->MarriagePlace, "Berlin");
    EXPECT_EQ(p->PartnerName, "Maria Weber");
    EXPECT_EQ(p->Partner, maria);
    EXPECT_TRUE(p->Next->MarriageDate.empty());
    EXPECT_EQ(p->Next->MarriagePlace, "Hamburg");
    EXPECT_EQ(p->Next->PartnerName, "Erna Kurz");
    EXPECT_EQ(p->Next->Partner, nullptr);
    EXPECT_EQ(hans->Children->Person, fritz);
    EXPECT_EQ(hans->ExtraTexts[0], "ev.");
    EXPECT_EQ(fritz->Father, hans);
    EXPECT_EQ(fritz->Mother, maria);
    EXPECT_EQ(fritz->Notes, "Line 1\nLine 2");
    EXPECT_EQ(fritz->Sex, 1);
    fftest::FreeReadChain();

    ASSERT_EQ(ReadFamilyFileBytes(fftest::Golden("media")).code, 1);
    const TPerson* bild = FileRecordList;
    EXPECT_EQ(bild->Sex, 0);
    const TMediaEntry* m = bild->Media.get();
    ASSERT_TRUE(m && m->Next && !m->Next->Next);
    EXPECT_EQ(m->FileName, "portrait_kg_golden.jpg");
    EXPECT_EQ(m->Title, "Portr\xE4t");
    EXPECT_EQ(m->Folder, "C:\\Bilder\\");
    EXPECT_EQ(m->RelativeFolder, "Bilder\\");
    EXPECT_EQ(m->Next->FileName, "urkunde_kg_golden.pdf");
    EXPECT_EQ(m->Next->RelativeFolder, "Dokumente/");
    fftest::FreeReadChain();
}

// ---- Result codes ----------------------------------------------------------------

TEST_F(FamilyFileTest, GivesEveryResultCode) {
    EXPECT_EQ(ReadFamilyFile(Path("missing.ahn")).code, FamilyFileOpenError);
    EXPECT_EQ(ReadFamilyFile(dir_.str()).code, FamilyFileOpenError);
    struct Case {
        std::string bytes;
        int result;
    };
    const std::string ok = fftest::Golden("partners");
    const Case cases[] = {
        {"", FamilyFileNotFamilyFile},
        {"d", FamilyFileNotFamilyFile},
        {"0 HEAD\r\n1 CHAR UTF-8\r\n", FamilyFileNotFamilyFile},
        {"AHN", FamilyFileOfWinAhnen},
        {"AHNxyz", FamilyFileOfWinAhnen},
        {std::string("\x01\x00\x00\x00rest", 8), FamilyFileOfFamilienChronik},
        {std::string("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21), FamilyFileOfAhnenCo},
        {std::string("\x00\x01\x00\x00Standard Jet D", 18), FamilyFileNotFamilyFile},
        {"db", FamilyFileCorrupt},
        {ok.substr(0, ok.size() - 1), FamilyFileCorrupt},
        {ok, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(ReadViaFile(c.bytes), c.result);
        fftest::FreeReadChain();
    }
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(FamilyFileTest, ARestThatWouldNotFitIntoTheMemoryAvailableEndsTheReadWithoutAChain) {
    std::string bytes("db\x67\x00\x02\x01", 6);
    for (int i = 0; i < 100000; ++i) bytes += "\x03\x01";
    bytes += '\x63';
    struct Case {
        std::int64_t available;
        int code;
    } cases[] = {
        {std::int64_t(8) << 20, FamilyFileTooLargeForMemory},
        {std::int64_t(1) << 30, 100000},
        {-1, 100000}, // unknown: everything is read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        const ScopedAvailableMemory available(c.available);
        EXPECT_EQ(ReadFamilyFileBytes(bytes).code, c.code);
        EXPECT_EQ(FileRecordList == nullptr, c.code < 0);
        fftest::FreeReadChain();
    }
}

TEST_F(FamilyFileTest, ANewerVersionIsReadOnlyWhenTheOptionsAllowIt) {
    std::string bytes = fftest::Golden("partners");
    bytes[2] = 104;
    OriginatorText = "Mine\n";
    StartPersonMode = 1;
    EXPECT_EQ(ReadFamilyFileBytes(bytes).code, FamilyFileDeclined);
    EXPECT_EQ(FileRecordList, nullptr);
    EXPECT_EQ(OriginatorText, "Mine\n");
    EXPECT_EQ(StartPersonMode, 1);
    EXPECT_EQ(FilePersonsRead, 0);

    EXPECT_EQ(ReadFamilyFileBytes(bytes, FamilyFileReadOptions{true}).code, 3);
    fftest::FreeReadChain();
    // Version 103 and older need no permission.
    bytes[2] = 100;
    EXPECT_EQ(ReadFamilyFileBytes(bytes).code, 3);
    fftest::FreeReadChain();
    // The reader never asks.
    EXPECT_TRUE(boxes_.Asked().empty());

    // The command peeks at the version before it reads.
    const std::string path = Path("newer.ahn");
    bytes[2] = 104;
    kgtest::WriteFileBytes(path, bytes);
    EXPECT_EQ(FamilyFileVersionOf(path), 104);
    kgtest::WriteFileBytes(path, "AHN");
    EXPECT_EQ(FamilyFileVersionOf(path), -1);
    EXPECT_EQ(FamilyFileVersionOf(Path("missing.ahn")), -1);
    EXPECT_EQ(FamilyFileVersionOf(dir_.str()), -1);
}

// ---- Damaged files -------------------------------------------------------------------

TEST_F(FamilyFileTest, EveryCutOfAFileIsReadAsFarAsItGoes) {
    for (const char* name : {"partners", "siblings", "media"}) {
        const std::string full = fftest::Golden(name);
        int lastCount = 0;
        for (std::size_t len = 0; len < full.size(); ++len) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(len));
            const int result = ReadFamilyFileBytes(std::string_view(full).substr(0, len)).code;
            EXPECT_EQ(result, len < 2 ? FamilyFileNotFamilyFile : FamilyFileCorrupt);
            fftest::ExpectChainSound(FileRecordList);
            EXPECT_EQ(fftest::ChainLength(FileRecordList), FilePersonsRead);
            // Records filled so far stay; a cut never loses an earlier record.
            EXPECT_GE(FilePersonsRead, lastCount);
            lastCount = FilePersonsRead;
            fftest::FreeReadChain();
        }
    }
    // The same through a file for a few cuts.
    const std::string full = fftest::Golden("partners");
    for (std::size_t len : {std::size_t(3), std::size_t(100), full.size() - 2}) {
        EXPECT_EQ(ReadViaFile(full.substr(0, len)), FamilyFileCorrupt);
        fftest::ExpectChainSound(FileRecordList);
        fftest::FreeReadChain();
    }
}

// A person block: Anna, whose father (index 5) never comes, sibling entry
// linking index 1, partner linking index 9.
std::string DamagedBlocks(bool wide) {
    Bytes b;
    b.U8(3).Text(101, "Anna").Text(108, "Bert").Text(111, "Paul").Ref(151, 5, wide).Ref(153, 1, wide).Ref(154, 9, wide);
    b.U8(1);
    b.U8(3).Text(101, "Bert").Ref(153, 0, wide).U8(1);
    return b.s;
}

TEST_F(FamilyFileTest, ReferencesToRecordsNoBlockFilledGiveNoneAndKeepTheirNames) {
    // The count announces ten persons; two blocks follow.
    Bytes b;
    b.Header(10, false, {}, 2, 7);
    b.Raw(DamagedBlocks(false)).U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 2);
    EXPECT_EQ(FilePersonCount, 10);
    TPerson* anna = FileRecordList;
    TPerson* bert = anna->Next;
    EXPECT_EQ(bert->Next, nullptr);
    EXPECT_EQ(anna->Father, nullptr);
    EXPECT_EQ(anna->Siblings->Person, bert);
    EXPECT_EQ(anna->Siblings->NameText, "Bert");
    ASSERT_TRUE(anna->Partners);
    EXPECT_EQ(anna->Partners->Partner, nullptr);
    EXPECT_EQ(anna->Partners->PartnerName, "Paul");
    EXPECT_EQ(bert->Siblings->Person, anna);
    EXPECT_EQ(FileStartPerson, nullptr); // index 7 was never filled
    fftest::ExpectChainSound(FileRecordList);
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, BlocksBeyondTheCountAreKeptButCannotBeReferenced) {
    Bytes b;
    b.Header(1, false, {}, 2, 1);
    b.Raw(DamagedBlocks(false)).U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 2);
    TPerson* anna = FileRecordList;
    TPerson* bert = anna->Next;
    ASSERT_TRUE(bert);
    EXPECT_EQ(anna->Siblings->Person, nullptr); // index 1 is not below the count
    EXPECT_EQ(bert->Siblings->Person, anna);
    EXPECT_EQ(FileStartPerson, bert);           // the start index may name any record read
    fftest::ExpectChainSound(FileRecordList);
    fftest::FreeReadChain();

    // Person blocks before any count: nothing can be referenced.
    Bytes early;
    early.Raw("db").U16(103).Raw(DamagedBlocks(true)).U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(early.s).code, 2);
    EXPECT_EQ(FileRecordList->Siblings->Person, nullptr);
    EXPECT_EQ(FileRecordList->Next->Siblings, nullptr); // its only entry holds nothing now
    fftest::ExpectChainSound(FileRecordList);
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, AHugeOrNegativeCountAllocatesNothingBeyondTheFile) {
    for (std::int32_t count : {0x7FFFFFFF, -5, 70000}) {
        SCOPED_TRACE(count);
        Bytes b;
        b.Raw("db").U16(103).U8(2).Ref(204, count, true).U8(1).Raw(DamagedBlocks(true)).U8(99);
        ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 2);
        EXPECT_GE(FilePersonCount, 0);
        EXPECT_LE(FilePersonCount, static_cast<int>(b.s.size()) / 2);
        fftest::ExpectChainSound(FileRecordList);
        fftest::FreeReadChain();
    }
}

TEST_F(FamilyFileTest, FieldsAreReadByTheirDeclaredLength) {
    Bytes b;
    b.Raw("db").U16(103).U8(2);
    b.U8(204).U16(2).U16(3);
    b.U8(204).U16(2).U16(1);                      // a second count is ignored
    b.U8(206).U16(4).I32(1);                      // a wide word
    b.U8(208).U16(3).Raw("/xy");                  // a long byte field
    b.U8(205).U16(5).Raw("?????");                // unused tag
    b.U8(203).U16(2).Raw("Ab");                   // no NUL: the text ends with the data
    b.U8(203).U16(0);                             // empty line
    b.U8(1);
    b.U8(7).U8(101).U16(2).Raw("zz").U8(1);       // an unknown block kind is skipped
    b.U8(3);
    b.U8(125).U16(1).U8(2);                       // a 1-byte sex
    b.U8(101).U16(6).Raw(std::string("Ab\0cd\0", 6)); // the text ends at its first NUL
    b.U8(126).U16(3).Raw("abc");                  // tags that carry nothing
    b.U8(162).U16(2).Raw({"T\0", 2});              // a media title before any file name
    b.U8(151).U16(3).Raw(std::string("\x02\x00\x00", 3)); // a 3-byte reference
    b.U8(152).U16(4).I32(-1);                     // a 4-byte none in a narrow file
    b.U8(153).U16(1).U8(1);                       // a 1-byte reference
    b.U8(1);
    b.U8(3).U8(125).U16(2).U16(9).U8(1);          // a sex code the program does not know
    b.U8(3).U8(1);
    b.U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 3);
    EXPECT_EQ(FilePersonCount, 3);
    EXPECT_EQ(StartPersonMode, 1);
    EXPECT_EQ(FileDateSeparator, '/');
    EXPECT_EQ(OriginatorText, "Ab\n\n");
    TPerson* p = FileRecordList;
    EXPECT_EQ(p->Sex, 2);
    EXPECT_EQ(p->BirthName, "Ab");
    EXPECT_EQ(p->Media, nullptr);
    EXPECT_EQ(p->Father, p->Next->Next);
    EXPECT_EQ(p->Mother, nullptr);
    ASSERT_TRUE(p->Siblings);
    EXPECT_EQ(p->Siblings->Person, p->Next);
    EXPECT_EQ(p->Next->Sex, 0);
    fftest::ExpectChainSound(FileRecordList);
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, AListWhoseOnlyEntryIsEmptyIsDropped) {
    Bytes b;
    b.Header(2, false);
    b.U8(3).Text(108, "").Text(112, "").Ref(155, -1, false).Text(109, "").Ref(154, -1, false).U8(1);
    b.U8(3).Text(108, "").Text(108, "").Ref(153, 0, false).Ref(153, -1, false).U8(1);
    b.U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 2);
    TPerson* a = FileRecordList;
    EXPECT_EQ(a->Siblings, nullptr);
    EXPECT_EQ(a->Children, nullptr);
    EXPECT_EQ(a->Partners, nullptr);
    // Two entries stay, the empty one included.
    ASSERT_TRUE(a->Next->Siblings && a->Next->Siblings->Next);
    EXPECT_EQ(a->Next->Siblings->Person, a);
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, OldFilesKeepSixOriginatorLines) {
    Bytes b;
    b.Raw("db").U16(100).U8(2).Text(203, "1\n2\n3\n4\n5\n6\n\n\n7\n8").U8(1).U8(99);
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 0);
    EXPECT_EQ(OriginatorText, "1\n2\n3\n4\n5\n6\n");
    b.s[2] = 101;
    ASSERT_EQ(ReadFamilyFileBytes(b.s).code, 0);
    EXPECT_EQ(OriginatorText, "1\n2\n3\n4\n5\n6\n\n\n7\n8\n");
    // Five lines stay as they are.
    std::string five = "a\nb\nc\nd\ne\n";
    CutOriginatorToSixLines(five);
    EXPECT_EQ(five, "a\nb\nc\nd\ne\n");
    std::string gaps = "a\n\n\n\n\n\nb\n";
    CutOriginatorToSixLines(gaps);
    EXPECT_EQ(gaps, "a\n");
}

// ---- Code pages --------------------------------------------------------------------------

std::string FileWithCodePage(int codePage, std::string_view text) {
    Bytes b;
    b.Raw("db").U16(103).U8(2).Ref(204, 1, false).Word(210, static_cast<unsigned>(codePage)).U8(1);
    b.U8(3).Text(101, text).Text(102, "Plain").U8(1).U8(99);
    return b.s;
}

TEST_F(FamilyFileTest, TextsOfAnotherCodePageAreRecodedAndMarkTheFamilyModified) {
    // 0xB9 is "a with ogonek" in code page 1250 and a superscript one in 1252.
    const FamilyFileReadResult read = ReadFamilyFileBytes(FileWithCodePage(1250, "\xB9"));
    ASSERT_EQ(read.code, 1);
    EXPECT_EQ(FileCodePage, 1250);
    EXPECT_EQ(StoredToWide(FileRecordList->BirthName.get()), u"\u0105");
    EXPECT_EQ(FileRecordList->GivenNames, "Plain");
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_FALSE(read.codePageUnknown);
    fftest::FreeReadChain();

    // The system's own code page changes nothing.
    ClearModified();
    ASSERT_EQ(ReadFamilyFileBytes(FileWithCodePage(1252, "\xB9")).code, 1);
    EXPECT_EQ(FileRecordList->BirthName, "\xB9");
    EXPECT_EQ(ModifiedFlag, 0);
    fftest::FreeReadChain();
}

TEST_F(FamilyFileTest, AnUnknownCodePageNeverBlanksATextAndIsReported) {
    const FamilyFileReadResult read = ReadFamilyFileBytes(FileWithCodePage(4711, "M\xFCller"));
    ASSERT_EQ(read.code, 1);
    EXPECT_EQ(StoredToWide(FileRecordList->BirthName.get()), u"M\u00FCller");
    EXPECT_TRUE(read.codePageUnknown);
    fftest::FreeReadChain();
    // Plain ASCII needs no code page at all.
    const FamilyFileReadResult ascii = ReadFamilyFileBytes(FileWithCodePage(4711, "Muller"));
    ASSERT_EQ(ascii.code, 1);
    EXPECT_FALSE(ascii.codePageUnknown);
    fftest::FreeReadChain();
}

// ---- Field helpers -----------------------------------------------------------------------

TEST_F(FamilyFileTest, IntegerAndReferenceFields) {
    EXPECT_EQ(ReadFamilyFileInt(""), 0);
    EXPECT_EQ(ReadFamilyFileInt("\xFF"), 255);
    EXPECT_EQ(ReadFamilyFileInt("\xFF\xFF"), 65535);
    EXPECT_EQ(ReadFamilyFileInt(std::string("\x01\x00\x01", 3)), 65537);
    EXPECT_EQ(ReadFamilyFileInt("\xFF\xFF\xFF\xFF"), -1);
    EXPECT_EQ(ReadFamilyFileInt(std::string("\x05\x00\x00\x00\x09", 5)), 5);
    FilePersonCount = 70000;
    EXPECT_EQ(ReadFamilyFileRefIndex("\xFF\xFF"), -1);
    EXPECT_EQ(ReadFamilyFileRefIndex(std::string("\xFF\xFF\x00\x00", 4)), 65535);
    EXPECT_EQ(ReadFamilyFileRefIndex(std::string("\x6F\x11\x01\x00", 4)), 69999);
    EXPECT_EQ(ReadFamilyFileRefIndex(std::string("\x70\x11\x01\x00", 4)), -1);
    EXPECT_EQ(ReadFamilyFileRefIndex("\xFE\xFF\xFF\xFF"), -1); // negative
    FilePersonCount = 0;
}

TEST_F(FamilyFileTest, EntriesAreMadeOnDemand) {
    OwnedPerson p = std::make_unique<TPerson>();
    EXPECT_EQ(GetOrAddSiblingEntry(p.get(), -1), nullptr);
    TRelativeEntry* third = GetOrAddSiblingEntry(p.get(), 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(p->Siblings->Next->Next.get(), third);
    EXPECT_EQ(GetOrAddSiblingEntry(p.get(), 0), p->Siblings.get());
    TRelativeEntry* child = GetOrAddChildEntry(p.get(), 0);
    EXPECT_EQ(child, p->Children.get());
    TPartnerEntry* partner = GetOrAddPartnerEntry(p.get(), 1);
    ASSERT_TRUE(p->Partners);
    EXPECT_EQ(partner, p->Partners->Next.get());
    EXPECT_EQ(GetOrAddPartnerEntry(nullptr, 0), nullptr);
    EXPECT_EQ(AppendTextAlloc("a", "b"), "ab");
}

TEST_F(FamilyFileTest, FoldersRelativeToTheFamilyFile) {
    struct Case {
        const char* folder;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/fam/pics/", "pics/"},
        {"/home/u/fam/", ""},
        {"/home/u/other/", "../other/"},
        {"C:\\Bilder\\", "C:\\Bilder\\"},
        {"http://example.org/p/", "http://example.org/p/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderRelativeTo(c.folder, "/home/u/fam/family.ahn"), c.expected) << c.folder;
}

} // namespace
