#pragma once

// Find In Files and Replace In Files over the files on disk, each part in its own file: the
// result list's container (resultlines.h), the file mask and folder (filemask.h), the lines of
// the list (infileslines.h), what a run shares with its window (infilescontrol.h), the walk and
// the threads that go over the files (infilesrun.h), and the two commands (findinfiles.h,
// replaceinfiles.h).

#include "app/core/workcontrol.h"
#include "search/core/filemask.h"
#include "search/core/findinfiles.h"
#include "search/core/infileslines.h"
#include "search/core/infilesrun.h"
#include "search/core/replaceinfiles.h"
#include "search/core/resultlines.h"
