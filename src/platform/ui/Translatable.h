#pragma once
// What the form translation (app/ui/FormTranslation.h) sets through a
// component's own interface: the texts of a tip-of-the-day component and a
// caption with its own setter. Controls below the foundation implement them.

#include <QString>

// A tip-of-the-day component: the translation sets its five texts and its tips.
class TranslatableTips {
public:
    virtual ~TranslatableTips() = default;
    virtual QString TipsCaption() const = 0;
    virtual void SetTipsCaption(const QString& text) = 0;
    virtual QString TipsHeadline() const = 0;
    virtual void SetTipsHeadline(const QString& text) = 0;
    virtual QString TipsStartinfo() const = 0;
    virtual void SetTipsStartinfo(const QString& text) = 0;
    virtual QString TipsNext() const = 0;
    virtual void SetTipsNext(const QString& text) = 0;
    virtual QString TipsClose() const = 0;
    virtual void SetTipsClose(const QString& text) = 0;
    virtual void ClearTips() = 0;
    virtual void AddTip(const QString& text) = 0;
};

// A control whose caption has its own setter (a check group box, whose
// caption must fit its frame): the translation sets the caption through it.
class TranslatableCaption {
public:
    virtual ~TranslatableCaption() = default;
    virtual QString CaptionText() const = 0;
    virtual void SetCaptionText(const QString& text) = 0;
};
