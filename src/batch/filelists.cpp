/*
 * Splits a path at its last slash or backslash and at the last dot after that, and derives name,
 * extension and folder parts from those two positions. The listings walk a folder through the
 * platform layer and append the full path of each entry a predicate accepts. A callback may end
 * the walk after any entry. Picture paths are ordered first by the integer their bare name stands
 * for, then by a natural order that reads digit runs by value, and the sort keeps tied paths in
 * their listed order.
 */
#include "batch/filelists.h"

#include "batch/inttext.h"

#include <algorithm>

namespace velka {

namespace {

bool IsPathSeparator(QChar C) { return C == u'/' || C == u'\\'; }

// Index just behind the last separator (0 when there is none).
qsizetype NameStart(const QString& FileName)
{
    // Scanning backward means the last separator wins: "a/b\c.png" gives 4, just behind the
    // backslash.
    for (qsizetype I = FileName.size(); I > 0; --I)
        if (IsPathSeparator(FileName[I - 1])) return I;
    return 0;
}

// The extension from the last '.' of the name part, dot included; empty when there is none.
QString ExtensionOf(const QString& FileName)
{
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    // A dot in the folder part, as in "v1.2/readme", lies before the name start and counts as no
    // extension, as does the -1 lastIndexOf gives when there is no dot; a name such as ".png" is
    // all extension.
    if (Dot < NameStart(FileName)) return {};
    return FileName.mid(Dot);
}

// Extension compared without regard to ASCII case (file names may hold any characters).
bool SameAsciiText(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

template <typename Accept>
void ListMatching(const QString& Folder, QStringList& List, const std::function<bool()>& KeepGoing, Accept Accepts)
{
    const QString Prefix = WithTrailingSeparator(Folder);
    for (const platform::TFolderEntry& Entry : platform::ListFolder(Folder)) {
        // The entry is judged before KeepGoing is asked, so an entry already accepted stays listed
        // when the callback ends the walk right after it.
        if (Accepts(Entry)) List.append(Prefix + Entry.Name);
        if (KeepGoing && !KeepGoing()) return;
    }
}

}  // namespace

QString FolderPart(const QString& FileName) { return FileName.left(NameStart(FileName)); }

QString ExtractNameOnly(const QString& FileName)
{
    const QString Name = FileName.mid(NameStart(FileName));
    return Name.left(Name.size() - ExtensionOf(FileName).size());
}

QString ExtractNameBeforeExt(const QString& FileName)
{
    const QString Name = FileName.mid(NameStart(FileName));
    const QString Extension = ExtensionOf(FileName);
    if (Extension.isEmpty()) return Name;
    // Extension is a suffix of Name, so indexOf always finds it; the first match decides, and
    // "x.wil.wil" is cut at 1, giving "x".
    return Name.left(Name.indexOf(Extension, 0, Qt::CaseSensitive));
}

QString SplitFirstToken(const QString& Source, QString& Token, const QString& Dividers)
{
    Token.clear();
    constexpr qsizetype MaxSourceLength = 199999;
    if (Source.isEmpty() || Source.size() >= MaxSourceLength) return {};
    qsizetype I = 0;
    while (I < Source.size() && Dividers.contains(Source[I])) ++I;
    const qsizetype Begin = I;
    while (I < Source.size() && !Dividers.contains(Source[I])) ++I;
    Token = Source.mid(Begin, I - Begin);
    // The divider that ended the token is skipped: source " ab,cd" with dividers " ," gives token
    // "ab" and rest "cd"; a token that runs to the end leaves an empty rest.
    return I < Source.size() ? Source.mid(I + 1) : QString();
}

QString TrimBlanks(const QString& Text)
{
    qsizetype Begin = 0;
    qsizetype End = Text.size();
    while (Begin < End && Text[Begin].unicode() <= u' ') ++Begin;
    while (End > Begin && Text[End - 1].unicode() <= u' ') --End;
    return Text.mid(Begin, End - Begin);
}

QString WithTrailingSeparator(const QString& Folder)
{
    if (Folder.isEmpty() || Folder.endsWith(u'/')) return Folder;
    return Folder + u'/';
}

bool IsPictureFile(const platform::TFolderEntry& Entry)
{
    if (Entry.Folder) return false;
    const QString Extension = ExtensionOf(Entry.Name);
    return SameAsciiText(Extension, QStringLiteral(".bmp")) || SameAsciiText(Extension, QStringLiteral(".png"));
}

bool ListPictureFiles(const QString& Folder, QStringList& List, const std::function<bool()>& KeepGoing)
{
    ListMatching(Folder, List, KeepGoing, [](const platform::TFolderEntry& Entry) { return IsPictureFile(Entry); });
    return true;
}

void ListFilesByExt(const QString& Folder, const QString& Extension, QStringList& List,
                    const std::function<bool()>& KeepGoing)
{
    ListMatching(Folder, List, KeepGoing, [&](const platform::TFolderEntry& Entry) {
        // The extension is compared dot included, so callers pass ".WIL" and not "WIL".
        return !Entry.Folder && SameAsciiText(ExtensionOf(Entry.Name), Extension);
    });
}

int CompareNaturally(const QString& A, const QString& B)
{
    const auto Digit = [](QChar C) { return C >= u'0' && C <= u'9'; };
    // A run of digits without its leading zeros (one digit kept).
    const auto Significant = [](QStringView Run) {
        qsizetype Zeros = 0;
        while (Zeros + 1 < Run.size() && Run[Zeros] == u'0') ++Zeros;
        return Run.mid(Zeros);
    };
    qsizetype I = 0, J = 0;
    while (I < A.size() && J < B.size()) {
        if (Digit(A[I]) && Digit(B[J])) {
            const qsizetype StartA = I, StartB = J;
            while (I < A.size() && Digit(A[I])) ++I;
            while (J < B.size() && Digit(B[J])) ++J;
            const QStringView ValueA = Significant(QStringView(A).mid(StartA, I - StartA));
            const QStringView ValueB = Significant(QStringView(B).mid(StartB, J - StartB));
            // Without leading zeros, the longer run is the larger number, so values are never
            // converted and cannot overflow: "10" against "9" returns 1 by length alone.
            if (ValueA.size() != ValueB.size()) return ValueA.size() < ValueB.size() ? -1 : 1;
            if (const int Order = ValueA.compare(ValueB)) return Order;
            // Both indices already stand behind their digit runs, so the single-character step
            // below must not run.
            continue;
        }
        // A digit facing a non-digit, like any other pair, is compared as one character without
        // regard to case.
        if (const int Order = QStringView(A).mid(I, 1).compare(QStringView(B).mid(J, 1), Qt::CaseInsensitive)) return Order;
        ++I;
        ++J;
    }
    if (I < A.size() || J < B.size()) return I < A.size() ? 1 : -1;
    // Texts such as "A1" and "a01" tie above; this case-sensitive comparison returns 0 only for
    // identical texts.
    return A.compare(B);  // equal but for letter case or leading zeros: still one order
}

bool IsNumberedPicture(const QString& FileName)
{
    int32_t Number = 0;
    return TryStrToIntText(ExtractNameOnly(FileName), Number);
}

int CompareByFileNumber(const QString& A, const QString& B)
{
    const int32_t NumberA = IntText(ExtractNameOnly(A));
    const int32_t NumberB = IntText(ExtractNameOnly(B));
    if (NumberA != NumberB) return NumberA < NumberB ? -1 : 1;
    // Names that are no numbers all count as 0; among them (and equal numbers) the names'
    // natural order decides, so walk_2 comes before walk_10.
    return CompareNaturally(ExtractNameOnly(A), ExtractNameOnly(B));
}

void SortByFileNumber(QStringList& List)
{
    // Paths tie only when their name parts are identical, for example the same name in two
    // folders; stable_sort keeps those in their listed order.
    std::stable_sort(List.begin(), List.end(),
                     [](const QString& A, const QString& B) { return CompareByFileNumber(A, B) < 0; });
}

}  // namespace velka
