#pragma once

#include "app/core/encodings.h"
#include "vcs/core/linechanges.h"
#include "vcs/core/repository.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <string_view>
#include <vector>

namespace Vcs {

// The document against its base: the blocks and the margin's runs, with the base's text as
// the document shows it (decoded from the document's encoding).
struct ChangeMarks
{
    FileState state = FileState::NoRepository;
    QString branch;
    QByteArray baseText; // the editor's bytes of the base, when Tracked
    std::vector<Hunk> hunks;
    std::vector<LineMark> marks;
    bool stopped = false;
};

// Compares the document's text (the editor's bytes) with the base read for its file. The
// base is decoded in the document's encoding, and lines compare with their line ends, so a
// CR LF file whose base has CR LF shows no change.
ChangeMarks CompareWithBase(const BaseText &base, Encodings::Encoding encoding,
                            std::string_view text, const std::atomic<bool> *stop = nullptr);

} // namespace Vcs
