#include "cli/lessons/lesson_guide.h"

#include "cli/lessons/lesson_texts.h"
#include "cli/lessons/lesson_writer.h"

namespace rsademo::cli {

int showLessonGuide(const Arguments& arguments) {
    lesson::Lesson guide;
    guide.heading(lesson::Text(lesson::kGuideTitle));
    guide.paragraph(lesson::Text(lesson::kGuideIntro));
    for (const lesson::GuideEntry& entry : lesson::kGuide) {
        guide.paragraph(lesson::Text(entry.what), 2);
        guide.command(lesson::Text(entry.command), 4);
    }
    guide.paragraph(lesson::Text(lesson::kGuidePractice));
    guide.command(lesson::Text(lesson::kGuidePracticeCommand), 4);
    guide.paragraph(lesson::Text(lesson::kGuideOptions));
    lesson::writeLesson(guide, lesson::layoutFor(arguments));
    return 0;
}

}  // namespace rsademo::cli
