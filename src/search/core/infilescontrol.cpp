/*
 * Guards the current path with a mutex, because a string, unlike the atomic counters, cannot be
 * read while another thread assigns it.
 */
#include "search/core/infilescontrol.h"

std::string InFilesControl::currentFile() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void InFilesControl::fileStarted(const std::string &path)
{
    m_files.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_current = path;
}
