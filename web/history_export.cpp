// The page's way to the learning report: it hands over the bytes of the learner's history, of
// its older file and of the run log, and takes the report that the same code makes for
// `lernox verlauf`, valid until the next call.
#include <cstddef>
#include <string>

#include "history/history_report.h"

namespace {
std::string g_report;
}

extern "C" const char* lx_history_report(const char* history, std::size_t history_bytes,
                                         const char* old_history, std::size_t old_bytes,
                                         const char* log, std::size_t log_bytes,
                                         const char* today) {
  ReportChoices choices;
  choices.today = today;
  g_report = HistoryReportHtml({history, history_bytes}, {old_history, old_bytes}, {log, log_bytes},
                               choices);
  return g_report.c_str();
}

extern "C" std::size_t lx_history_report_bytes() {
  return g_report.size();
}
