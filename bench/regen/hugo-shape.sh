#!/usr/bin/env bash
# Makes a Hugo site of the shape regen-web builds, for timing the two side by side:
# a home page, a section every 20 pages below it, the rest below their sections; every page
# carries the menu of sections (an image per entry), the submenu of its section and the links
# to its children, as the pages the designer builds do.
#   bench/regen/hugo-shape.sh FOLDER PAGES
#   hugo --quiet -s FOLDER -d FOLDER/public        # first build (remove FOLDER/public before)
set -euo pipefail
site=$1
pages=${2:-1000}
rm -rf "$site"
mkdir -p "$site/content" "$site/layouts/_default" "$site/static"
cat > "$site/config.toml" <<'TOML'
baseURL = "http://localhost/"
title = "web"
disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]
uglyURLs = true
TOML
cat > "$site/layouts/_default/baseof.html" <<'HTML'
<html>
<head>
<meta name="QUIB_SECURITY" content="Off">
<meta name="QUIB_USER">
<meta name="QUIB_GROUP"><title>{{ .Title }}</title>
</head>
<body background="default_background.gif" bgcolor="#eef3e2" text="#25311f"><center>
<table width=780 border=0 cellspacing=0 cellpadding=0 bgcolor="#ffffff">
<tr><td><img src="home_banner.gif" alt="{{ site.Title }}" width=780 height=110 border=0></td></tr>
<tr><td bgcolor="#3f6e2a"><!-- MENU BEGIN -->{{ $cur := .FirstSection }}{{ range site.Home.Sections }}<a href="{{ .RelPermalink }}"><img src="{{ .File.ContentBaseName }}_menu{{ if eq . $cur }}on{{ end }}.gif" alt="{{ .Title }}" width=124 height=34 border=0 hspace=1 vspace=0></a>{{ end }}<a href="/index.html"><img src="home_menu.gif" alt="Home" width=124 height=34 border=0 hspace=1 vspace=0></a><!-- MENU END --></td></tr>
<tr><td bgcolor="#e6efd8"><!-- SUBMENU BEGIN -->{{ $me := . }}{{ if not .IsHome }}{{ range .FirstSection.RegularPages }}<a href="{{ .RelPermalink }}"><img src="{{ .File.ContentBaseName }}_submenu{{ if eq . $me }}on{{ end }}.gif" alt="{{ .Title }}" width=110 height=24 border=0 hspace=2 vspace=3></a>{{ end }}{{ end }}<!-- SUBMENU END --></td></tr>
<tr><td><table width=100% border=0 cellspacing=0 cellpadding=18><tr><td valign="top"><img src="default_ruler.gif" alt="" width=600 height=10 border=0>
{{ block "main" . }}{{ end }}
<p><img src="default_ruler.gif" alt="" width=600 height=10 border=0></p>
<p align="center"><font size="1">Copyright &copy; Your Company. All rights reserved.</font></p></td></tr></table></td></tr>
</table></center>
</body>
</html>
HTML
cat > "$site/layouts/_default/single.html" <<'HTML'
{{ define "main" }}{{ .Content }}{{ end }}
HTML
cat > "$site/layouts/_default/list.html" <<'HTML'
{{ define "main" }}{{ range .Pages }}<a href="{{ .RelPermalink }}">{{ .Title }}</a><br>{{ end }}{{ .Content }}{{ end }}
HTML
printf -- '---\ntitle: "web"\n---\nEnter your text here...\n' > "$site/content/_index.md"
section=
for ((i = 1; i < pages; ++i)); do
  if (((i - 1) % 20 == 0)); then
    section=page$i
    mkdir -p "$site/content/$section"
    printf -- '---\ntitle: "Section %d"\n---\nEnter your text here...\n' "$i" > "$site/content/$section/_index.md"
  else
    printf -- '---\ntitle: "Page %d"\n---\nEnter your text here...\n' "$i" > "$site/content/$section/page$i.md"
  fi
done
