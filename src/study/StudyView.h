// IStudyView: what the study dialog's logic (CBookStudy) asks of the window
// that shows it. The Qt dialog implements it over its controls; the command
// line implements it over standard error; tests record the calls. Every text
// the window shows is a member of CBookStudy, so ShowMembers just copies them
// into the controls (UpdateData(FALSE)) and TakeControls copies the two edits
// back (UpdateData(TRUE)).
#pragma once

class CBookStudy;

class IStudyView {
  public:
    virtual ~IStudyView() = default;
    // Shows m_strGame, m_strProgress, m_strTime, m_strHash, m_strBook,
    // m_nTestCount and m_strChange of study.
    virtual void ShowMembers(const CBookStudy& study) = 0;
    // Idle: every command enabled but "STOP"; running: only "STOP" and
    // "TEST". The edits follow the idle commands.
    virtual void EnableControls(bool running) = 0;
    // Takes the edits into study.m_nTestCount and study.m_strChange. Answers
    // false when the window refused a value (a test count outside 1-1000)
    // after telling the user; the members are then unchanged.
    virtual bool TakeControls(CBookStudy& study) = 0;
};
