/*
 * Changes commas to points in the input itself, then refuses the whole input at the first
 * unaccepted character; empty text passes.
 */
#include "ui/accepted_chars_validator.h"

#include "ui/decimal_point.h"

#include <QString>

TAcceptedCharsValidator::TAcceptedCharsValidator(TAccepts accepts, QObject* parent)
    : QValidator(parent), FAccepts(accepts)
{
}

QValidator::State TAcceptedCharsValidator::validate(QString& input, int&) const
{
    input = withDecimalPoint(input);
    for (QChar c : input)
        if (!FAccepts(c))
            return Invalid;
    return Acceptable;
}
