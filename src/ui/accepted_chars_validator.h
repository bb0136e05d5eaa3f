#pragma once
// Refuses, as they are typed or pasted, the characters a box does not take.
// The decimal key of a German or Russian keypad types a comma: it is read as
// the decimal point, so "1,5" is 1.5 and never 15.
#include <QChar>
#include <QValidator>

class TAcceptedCharsValidator : public QValidator {
public:
    using TAccepts = bool (*)(QChar);
    TAcceptedCharsValidator(TAccepts accepts, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    TAccepts FAccepts;
};
