#!/usr/bin/perl
# Readies a Japanese manual page that po4a wrote for groff, which breaks
# lines only at blanks and so cannot fill a line of Japanese text: puts a
# break point (\:) between two characters of Japanese text, but not before
# the punctuation, small kana and marks that may not begin a line, and
# aligns the text on the left, as Japanese pages are set. The version
# (@PROJECT_VERSION@ in the page) is the first argument.
#
# Usage: japanese-line-breaks.pl VERSION < PAGE > OUT
use strict;
use warnings;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my $version = shift @ARGV or die "usage: $0 VERSION < PAGE > OUT\n";
my $japanese = qr/[\p{Han}\p{Hiragana}\p{Katakana}\x{3000}-\x{303F}\x{FF00}-\x{FFEF}]/;
my $no_line_start =
  qr/[\x{3001}\x{3002}\x{FF0C}\x{FF0E}\x{FF09}\x{300D}\x{300F}\x{30FC}\x{3063}\x{30C3}\x{3041}\x{3043}\x{3045}\x{3047}\x{3049}\x{3083}\x{3085}\x{3087}\x{30A1}\x{30A3}\x{30A5}\x{30A7}\x{30A9}\x{30E3}\x{30E5}\x{30E7}\x{3099}\x{309A}]/;
while (my $line = <STDIN>) {
  $line =~ s/\@PROJECT_VERSION\@/$version/g;
  if ($line =~ /^\.TH /) {
    # Left-aligned: filled lines leave few blanks to widen.
    print ".ad l\n", $line;
    next;
  }
  $line =~ s/($japanese)(?=$japanese|[(A-Za-z0-9])(?!$no_line_start)/$1\\:/g
    unless $line =~ /^\.\\"/;
  print $line;
}
