#pragma once
// The drawing-level bench with every command registered and a plain top view:
// 2 pixels per unit, the origin at pixel (320, 199), no object snap and no polar
// tracking, so a click lands exactly on the plane point under it.
#include "common/TestUtil.h"
#include "interaction/DocumentFixture.h"
#include "interaction/QtPrinting.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class CommandFixture : public DocumentFixture {
protected:
    void SetUp() override;

    void TopView();
    // Types each line in turn; the worker takes them in order.
    void Enter(const QStringList& lines);
    // Answers each prompt in turn: waits until the worker took what was typed
    // before and the command line shows the prompt, then types the answer.
    ::testing::AssertionResult Answer(const std::vector<std::pair<QString, QString>>& dialogue);
    bool WaitForQuietPrompt(const QString& prompt);
    // Waits until the worker took everything typed or clicked so far and waits again
    // (inside a command or not), then for the prompt: for answers after which the
    // command asks the same question again.
    bool Settle(const QString& prompt);
    // Waits for the prompt, then presses Esc (which drops lines still waiting).
    bool CancelAt(const QString& prompt);
    // The run of the command since the previous look returned true: the worker
    // added an entry to the command history since then, and the newest entry is
    // the command. An earlier run's success never answers for a later run.
    bool Succeeded(const QString& command);
    // Waits until a point request waits, then clicks the pixel of the point (a click
    // between two requests would be lost, as it is for a person).
    ::testing::AssertionResult ClickAt(const gp_Pnt& p);
    // Moves the mouse over the pixel of the point, as the preview needs before a
    // bare typed number can be read as a distance towards the cursor.
    void Hover(const gp_Pnt& p);

    // The drawing's live (not erased) objects of the class, in id order.
    template <class T>
    std::vector<T*> Live()
    {
        std::vector<T*> found;
        for (int id = 0; id < Db().GetCount(); ++id) {
            VexlorDbObject* object = Db().GetObjectPtr(id);
            if (object && !object->IsErased())
                if (T* t = dynamic_cast<T*>(object))
                    found.push_back(t);
        }
        return found;
    }
    int CurveCount();

private:
    // The history's length at the previous look, and the drawing it was of.
    qsizetype historyLooked_ = 0;
    const VexlorDocument* historyOf_ = nullptr;
};

// Points within the tolerance of each other.
::testing::AssertionResult Near(const gp_Pnt& a, const gp_Pnt& b, double tolerance = 1e-6);
